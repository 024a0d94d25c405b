#include "platform/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/temporary_files.h"

namespace tonex {
namespace {

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
constexpr int kSlots = 5;        // at most this many temporary files at once (and the lock file)
constexpr int kPathRoom = 4096;  // a longer path is not registered, so no such file is made

// The one piece of process-wide mutable state of the program, the documented exception to its rule
// of passing all state explicitly: a signal handler has no other way to learn which files to
// remove. Each slot holds a zero-terminated path; `used` is set only once the path is complete and
// cleared before the path changes, and every change happens with the signals held, so the handler
// never sees half a name.
struct TemporarySlot {
  volatile sig_atomic_t used;
  char path[kPathRoom];
};
TemporarySlot gTemporaries[kSlots];  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void removeTemporariesAndEnd(int signal) {
  int savedErrno = errno;
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used != 0) ::unlink(slot.path);
  }
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND: the action is the default again. The signal is
  // held while the handler runs, so it takes effect as soon as the handler returns.
  ::raise(signal);
}

sigset_t cleanedSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (int signal : kCleanedSignals) ::sigaddset(&signals, signal);
  return signals;
}

TemporarySlot* slotOf(const std::string& path) {
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used != 0 && path == slot.path) return &slot;
  }
  return nullptr;
}

}  // namespace

void installInterruptCleanup() {
  for (int signal : kCleanedSignals) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = cleanedSignals();
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &action, nullptr);
}

InterruptHold::InterruptHold() {
  sigset_t signals = cleanedSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

InterruptHold::~InterruptHold() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int createRegisteredTemporary(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = nullptr;
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used == 0) free = &slot;
  }
  if (free == nullptr || path.size() >= kPathRoom) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  std::memcpy(free->path, path.c_str(), path.size() + 1);
  free->used = 1;
  return fd;
}

bool registerForRemoval(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = nullptr;
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used == 0) free = &slot;
  }
  if (free == nullptr || path.size() >= kPathRoom) return false;
  std::memcpy(free->path, path.c_str(), path.size() + 1);
  free->used = 1;
  return true;
}

void removeRegisteredTemporary(const std::string& path) {
  InterruptHold hold;
  ::unlink(path.c_str());
  if (TemporarySlot* slot = slotOf(path)) slot->used = 0;
}

bool renameRegisteredTemporary(const std::string& path, const std::string& target) {
  InterruptHold hold;
  if (::rename(path.c_str(), target.c_str()) != 0) return false;
  if (TemporarySlot* slot = slotOf(path)) slot->used = 0;
  return true;
}

}  // namespace tonex
