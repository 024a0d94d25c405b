#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/ascii_case.h"
#include "platform/console_bytes.h"

namespace tonex {
namespace {

// A character set name that means code page 932 (Shift-JIS and its names), compared without case,
// '-' or '_'.
bool isCodePage932(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') plain += toUpperAscii(c);
  }
  for (std::string_view name : {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "MSKANJI", "IBM943"}) {
    if (plain == name) return true;
  }
  return false;
}

bool isCLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// A terminal that understands the clear-screen sequence.
bool terminalClearsScreen(int fd) {
  if (::isatty(fd) == 0) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

void writeConsoleBytes(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

void Console::openClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is `fd`: those below it are open by now.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int Console::standardOutputFd() { return STDOUT_FILENO; }
int Console::standardErrorFd() { return STDERR_FILENO; }

ConsoleForm Console::environmentForm() {
  ConsoleForm form;
  auto lookup = [](const char* name) { return std::getenv(name); };
  form.language = consoleLanguageOf(lookup);
  const bool installed = std::setlocale(LC_ALL, "") != nullptr;
  std::setlocale(LC_NUMERIC, "C");  // numbers are formatted as the texts show them
  if (!installed) {
    // A locale the system lacks (an ssh session passes on a LANG the server does not have): the
    // character set is still the one its name gives, so a UTF-8 terminal gets UTF-8.
    std::string codeset = codesetNamedIn(lookup);
    if (!isCodePage932(codeset)) form.codeset = codeset;
  } else if (!isCLocale(std::setlocale(LC_CTYPE, nullptr))) {
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset != nullptr && *codeset != '\0' && !isCodePage932(codeset)) form.codeset = codeset;
  }
  if (::isatty(STDOUT_FILENO) != 0) {
    // On a terminal the screen is cleared for a user at its keyboard only (not for a script or xargs,
    // run after run), and the cursor goes home with it, so that the banner starts at the top.
    form.clearScreen =
        ::isatty(STDIN_FILENO) != 0 && (form.codeset.empty() || terminalClearsScreen(STDOUT_FILENO));
    form.cursorHome = form.clearScreen;
  } else {
    form.clearScreen = form.codeset.empty();  // into a file or pipe the original bytes stay
  }
  return form;
}

bool Console::errorsShownApart() const {
  struct stat out {};
  struct stat err {};
  if (errorFd_ < 0 || ::fstat(errorFd_, &err) != 0) return false;
  return ::fstat(fd_, &out) != 0 || out.st_dev != err.st_dev || out.st_ino != err.st_ino;
}

}  // namespace tonex
