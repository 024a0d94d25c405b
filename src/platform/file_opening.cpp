#include "platform/file_opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_names.h"
#include "platform/file_identity.h"

namespace tonex {
namespace {

// Opens `path` with `flags` without ever waiting: O_NONBLOCK keeps the open of a FIFO from blocking
// and is cleared again once the file is open. -1 when it cannot be opened.
int openWithoutWaiting(const std::string& path, int flags) {
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* streamOf(int fd, const char* mode) {
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

std::FILE* openFileForReading(std::string_view name, std::uint64_t sizeLimit) {
  // Only a regular file of a real file system is read: a FIFO, device, socket or a file of the
  // kernel's pseudo file systems could block the run or never end. It is looked at before the open
  // (such a file is never opened) and again, open, in case it changed.
  std::string path = resolveDosPath(name);
  if (!isRealRegularFile(path)) return nullptr;
  int fd = openWithoutWaiting(path, O_RDONLY);
  if (fd < 0) return nullptr;
  if (!isRealRegularFile(fd, sizeLimit)) {
    ::close(fd);
    return nullptr;
  }
  return streamOf(fd, "rb");
}

std::FILE* openFileForWriting(std::string_view name) {
  std::string path = resolveDosPath(name);
  struct stat info {};
  if (path.empty() || isReadOnlyFile(path) || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    return nullptr;
  }
  // A FIFO without a reader is refused at once instead of waiting for one.
  int fd = openWithoutWaiting(path, O_WRONLY | O_CREAT | O_TRUNC);
  return fd < 0 ? nullptr : streamOf(fd, "wb");
}

}  // namespace tonex
