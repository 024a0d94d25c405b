// Runs a program on a pseudo-terminal of its own, as a user's terminal would, and writes every byte
// that the terminal received to standard output. Built for the build machine: it starts the Windows
// program through wine, which gives it a real console on that terminal.
//   pty_run [--prompt TEXT --keys KEYS] -- PROGRAM ARGS...
// Each byte of KEYS is typed once TEXT has appeared once more in what the terminal received and the
// program has then written nothing for a moment (it waits for its key). The exit status is the
// program's (128 + the signal that ended it), or 124 when it runs longer than 60 seconds.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kQuietMilliseconds = 300;  // the program waits for its key when it has been this quiet
constexpr auto kRunLimit = std::chrono::seconds(60);

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(125);
}

int openTerminal(int& slave) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) fail("posix_openpt");
  slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) fail("open the terminal");
  // A wide screen, so that no line of the program's wraps.
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 160;
  ::ioctl(slave, TIOCSWINSZ, &size);
  return master;
}

pid_t startOn(int slave, char** argv) {
  const pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
    if (slave > 2) ::close(slave);
    ::execvp(argv[0], argv);
    std::perror(argv[0]);
    std::_Exit(127);
  }
  return child;
}

std::size_t occurrences(std::string_view text, std::string_view of) {
  std::size_t count = 0;
  for (std::size_t at = text.find(of); !of.empty() && at != std::string_view::npos;
       at = text.find(of, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prompt;
  std::string keys;
  int first = 1;
  for (; first + 1 < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
    if (std::strcmp(argv[first], "--prompt") == 0) {
      prompt = argv[first + 1];
    } else if (std::strcmp(argv[first], "--keys") == 0) {
      keys = argv[first + 1];
    } else {
      break;
    }
  }
  if (first + 1 >= argc || std::strcmp(argv[first], "--") != 0) {
    std::fputs("usage: pty_run [--prompt TEXT --keys KEYS] -- PROGRAM ARGS...\n", stderr);
    return 125;
  }

  int slave = -1;
  const int master = openTerminal(slave);
  const pid_t child = startOn(slave, argv + first + 1);
  ::close(slave);  // the terminal reads as ended once the program and its helpers have closed it

  std::string received;
  std::size_t typed = 0;
  int status = -1;
  const auto start = Clock::now();
  for (;;) {
    pollfd readable{master, POLLIN, 0};
    const int ready = ::poll(&readable, 1, kQuietMilliseconds);
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO: no one holds the terminal any more
      received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (status == -1 && ::waitpid(child, &status, WNOHANG) != child) status = -1;
    if (status != -1) break;  // the program has ended and the terminal has been quiet since
    if (typed < keys.size() && occurrences(received, prompt) > typed) {
      if (::write(master, &keys[typed], 1) != 1) fail("type a key");
      ++typed;
    }
    if (Clock::now() - start > kRunLimit) {
      ::kill(child, SIGKILL);
      std::fwrite(received.data(), 1, received.size(), stdout);
      return 124;
    }
  }
  if (status == -1 && ::waitpid(child, &status, 0) != child) fail("waitpid");
  std::fwrite(received.data(), 1, received.size(), stdout);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
