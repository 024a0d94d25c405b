#include "platform/key_input.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/interrupt_hold.h"

namespace tonex {
namespace {

constexpr unsigned char kEscape = 27;
// How long a byte after Esc may take to still belong to the same key (a function or arrow key
// arrives as one burst; a person cannot type Esc and another key this fast).
constexpr int kEscapeSequenceMilliseconds = 50;
// The signals that end (or stop) the program while it waits for a key. They are held while the
// terminal is without echo, so the terminal is always restored before one takes its effect.
constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// Restores the saved terminal settings when it goes out of scope, on every path.
class TerminalModeGuard {
 public:
  TerminalModeGuard(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  ~TerminalModeGuard() { ::tcsetattr(fd_, TCSANOW, &saved_); }
  TerminalModeGuard(const TerminalModeGuard&) = delete;
  TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;

 private:
  int fd_;
  termios saved_;
};

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// True when a byte can be read from `fd` within `milliseconds` (0: right away).
bool readable(int fd, int milliseconds) {
  pollfd wait{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&wait, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (wait.revents & POLLIN) != 0;
}

// One byte from `fd`, or nothing at end of input or on a read error.
std::optional<unsigned char> readByte(int fd) {
  unsigned char byte = 0;
  ssize_t n;
  do {
    n = ::read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (n != 1) return std::nullopt;
  return byte;
}

Key keyOfByte(std::optional<unsigned char> byte) {
  if (!byte) return Key{KeyKind::EndOfInput, 0};
  if (*byte == kEscape) return Key{KeyKind::Escape, 0};
  return Key{KeyKind::Character, *byte};
}

// After an Esc on a terminal: a lone Esc, or the start of a function or arrow key, whose remaining
// bytes (all that arrived with it) are read and dropped.
Key finishEscape(int fd) {
  if (!readable(fd, kEscapeSequenceMilliseconds)) return Key{KeyKind::Escape, 0};
  unsigned char rest[64];
  do {
    ssize_t n = ::read(fd, rest, sizeof rest);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  } while (readable(fd, 0));
  return Key{KeyKind::Other, 0};
}

// One wait for a key with the terminal in non-canonical mode without echo. Returns nothing when one
// of the held signals arrived first: the terminal and the signal mask are restored on the way out,
// so the signal then takes its effect (by default it ends the program).
std::optional<Key> waitForTerminalKey(int fd, const termios& saved) {
  InterruptHold hold(signalSet(kHeldSignals));
  // A signal the caller already held stays its business: watching it would report it forever.
  sigset_t watched;
  ::sigemptyset(&watched);
  for (int signal : kHeldSignals) {
    if (::sigismember(&hold.previous(), signal) == 0) ::sigaddset(&watched, signal);
  }
  int signalFd = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
  FdCloser closeSignalFd(signalFd);

  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_lflag |= ISIG;  // Ctrl-C still interrupts
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  TerminalModeGuard restore(fd, saved);
  ::tcsetattr(fd, TCSANOW, &raw);

  for (;;) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {signalFd, POLLIN, 0}};
    int ready = ::poll(waits, signalFd >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Key{KeyKind::EndOfInput, 0};
    }
    // The signal is left pending (not read from the signalfd) so that it acts once released.
    if (signalFd >= 0 && (waits[1].revents & POLLIN) != 0) return std::nullopt;
    if (waits[0].revents == 0) continue;
    Key key = keyOfByte(readByte(fd));
    if (key.kind == KeyKind::Escape) key = finishEscape(fd);
    return key;
  }
}

}  // namespace

Key readKeyWithoutEcho(int fd) {
  termios saved{};
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &saved) != 0) return keyOfByte(readByte(fd));
  // A signal that was ignored, handled or only stopped the program lets it go on: wait again.
  for (;;) {
    if (std::optional<Key> key = waitForTerminalKey(fd, saved)) return *key;
  }
}

Key readStandardInputKey() { return readKeyWithoutEcho(STDIN_FILENO); }

}  // namespace tonex
