// The console's buffering, alike on every system: console texts wait until flush() or until enough
// have gathered, and a warning on standard error comes after everything written before it.
#include "platform/console.h"
#include "platform/console_bytes.h"

namespace tonex {
namespace {

// Once this many bytes wait, write() passes them on without waiting for flush().
constexpr std::size_t kFlushThreshold = 4096;

}  // namespace

Console::Console(int fd, ConsoleForm form, int errorFd)
    : fd_(fd), errorFd_(errorFd), renderer_(std::move(form)) {}

Console::~Console() { flush(); }

void Console::write(const Message& message) {
  pending_ += renderer_.forConsole(message);
  if (pending_.size() >= kFlushThreshold) flush();
}

void Console::warn(const Message& message) {
  flush();
  writeConsoleBytes(errorFd_, renderer_.forStandardError(message));
}

void Console::warnAbout(const std::string& subject, const Message& message) {
  flush();
  writeConsoleBytes(errorFd_, renderer_.forStandardErrorAbout(subject, message));
}

void Console::flush() {
  if (pending_.empty()) return;
  writeConsoleBytes(fd_, pending_);
  pending_.clear();
}

}  // namespace tonex
