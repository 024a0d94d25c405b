#include "platform/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/interrupt_hold.h"

namespace tonex {
namespace {

constexpr int kSlots = 12;       // at most this many temporary files and lock files at once
constexpr int kPathRoom = 4096;  // a longer path is not registered, so no such file is made

// The one piece of process-wide mutable state of the program, the documented exception to its rule
// of passing all state explicitly: a signal handler has no other way to learn which files to
// remove. Each slot holds a zero-terminated path, an open handle of the file's folder and where the
// file's own name begins in the path: the file is made, renamed and removed relative to that
// handle, so a folder moved or renamed meanwhile keeps no file of the run. `used` is set only once
// the slot is complete and cleared before it changes, and every change happens with the signals
// held, so the handler never sees half a name.
struct TemporarySlot {
  volatile sig_atomic_t used;
  int folderFd;
  std::size_t nameStart;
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

// Fills `slot` for `path` with an open handle of its folder; false (errno set) when the folder
// cannot be opened. REQUIRES: the signals are held.
bool prepare(TemporarySlot& slot, const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  slot.folderFd = fd;
  slot.nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  return true;
}

const char* nameIn(const TemporarySlot& slot) { return slot.path + slot.nameStart; }

// Forgets `slot` and closes its folder's handle. REQUIRES: the signals are held.
void forget(TemporarySlot& slot) {
  slot.used = 0;
  ::close(slot.folderFd);
}

}  // namespace

int createRegisteredTemporary(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = freeSlotFor(path);
  if (free == nullptr) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (!prepare(*free, path)) return -1;
  int fd = ::openat(free->folderFd, nameIn(*free), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    ::close(free->folderFd);
    errno = error;
    return -1;
  }
  free->used = 1;
  return fd;
}

bool registerForRemoval(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* free = freeSlotFor(path);
  if (free == nullptr || !prepare(*free, path)) return false;
  free->used = 1;
  return true;
}

void removeRegisteredTemporary(const std::string& path) {
  InterruptHold hold;
  TemporarySlot* slot = slotOf(path);
  if (slot == nullptr) {
    ::unlink(path.c_str());
    return;
  }
  ::unlinkat(slot->folderFd, nameIn(*slot), 0);
  forget(*slot);
}

bool renameRegisteredTemporary(const std::string& path, const std::string& target) {
  InterruptHold hold;
  TemporarySlot* slot = slotOf(path);
  if (slot == nullptr) return ::rename(path.c_str(), target.c_str()) == 0;
  std::size_t slash = target.rfind('/');
  std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
  if (::renameat(slot->folderFd, nameIn(*slot), slot->folderFd, targetName.c_str()) != 0) return false;
  forget(*slot);
  return true;
}

void removeRegisteredFilesOnInterrupt() {
  for (TemporarySlot& slot : gTemporaries) {
    if (slot.used != 0) ::unlinkat(slot.folderFd, nameIn(slot), 0);
  }
}

}  // namespace tonex
