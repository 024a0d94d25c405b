#include "platform/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/interrupt_hold.h"

namespace tonex {
namespace {

constexpr int kSlots = 12;  // at most this many temporary files and lock files at once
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

TemporarySlot* slotOf(const std::string& path) {
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used != 0 && path == slot.path) return &slot;
  }
  return nullptr;
}

// A free slot for `path`, or null when the register is full or the path too long.
// REQUIRES: the signals are held.
TemporarySlot* freeSlotFor(const std::string& path) {
  TemporarySlot* free = nullptr;
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used == 0) free = &slot;
  }
  return path.size() < kPathRoom ? free : nullptr;
}

void take(TemporarySlot& slot, const std::string& path) {
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  slot.used = 1;
}

}  // namespace

int createRegisteredTemporary(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = freeSlotFor(path);
  if (free == nullptr) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  take(*free, path);
  return fd;
}

bool registerForRemoval(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = freeSlotFor(path);
  if (free == nullptr) return false;
  take(*free, path);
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

void removeRegisteredFilesOnInterrupt() {
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used != 0) ::unlink(slot.path);
  }
}

}  // namespace tonex
