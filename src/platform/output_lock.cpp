#include "platform/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "base/ascii_case.h"
#include "base/file_name.h"
#include "platform/dos_files.h"
#include "platform/interrupt_hold.h"
#include "platform/temporary_files.h"

namespace tonex {
namespace {

constexpr long kWaitMilliseconds = 10000;
constexpr long kPollMilliseconds = 20;
constexpr std::size_t kLongestKeptName = 64;

bool usableDirectory(const char* path) {
  struct stat info {};
  return path != nullptr && path[0] == '/' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path, W_OK | X_OK) == 0;
}

std::string lockDirectory() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (usableDirectory(value)) return value;
  }
  return usableDirectory("/tmp") ? "/tmp" : std::string();
}

// The base name in upper case, as the lock file's name can hold it: letters, digits, '-' and '_' as
// they are, every other byte as %XX; a long one as a hash of its bytes.
std::string keyOf(std::string_view baseName) {
  std::string key;
  for (std::size_t i = 0; i < baseName.size();) {
    std::size_t length = nameCharacterLength(baseName, i);
    for (std::size_t j = i; j < i + length; ++j) {
      auto byte = static_cast<unsigned char>(length == 1 ? toUpperAscii(baseName[j]) : baseName[j]);
      if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_') {
        key += static_cast<char>(byte);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        key += escaped;
      }
    }
    i += length;
  }
  if (key.size() <= kLongestKeptName) return key;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hashed[20];
  std::snprintf(hashed, sizeof hashed, "#%016llx", static_cast<unsigned long long>(hash));
  return hashed;
}

// Opens the lock file `path`, creating it when it is new (readable by everyone, so that another
// user's run on the same outputs can lock it too). Never follows a link.
int openLockFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::fchmod(fd, 0644);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

long millisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    held_ = other.held_;
    tried_ = other.tried_;
    other.fd_ = -1;
  }
  return *this;
}

OutputLock::~OutputLock() { release(); }

// Removes the lock file while it is still locked, then unlocks it: a run that waits on it meanwhile
// finds, once it has it, that its name leads elsewhere or nowhere, and takes the lock again.
void OutputLock::release() {
  if (fd_ < 0) return;
  InterruptHold hold;
  removeRegisteredTemporary(path_);  // refused for another user's file in a shared folder: it stays
  ::close(fd_);                      // closing the last descriptor releases the lock
  fd_ = -1;
}

OutputLock OutputLock::take(const std::string& name) {
  OutputLock lock;
  lock.tried_ = true;
  lock.held_ = true;
  std::string path = resolveDosPath(name);
  std::string folder = directoryOf(path);
  std::string finalName = path.substr(folder.size());
  std::string directory = lockDirectory();
  struct stat info {};
  if (path.empty() || directory.empty() || ::stat(directoryPath(folder), &info) != 0) return lock;
  std::string lockPath = directory + "/tonex-" + std::to_string(info.st_dev) + "-" +
                         std::to_string(info.st_ino) + "-" + keyOf(splitFileName(finalName).baseName) +
                         ".lock";
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  int fd = -1;
  for (;;) {
    if (fd < 0) fd = openLockFile(lockPath);
    if (fd < 0) return lock;  // no lock file can be had: the run goes on without
    // Interrupts wait from the lock's taking to its file's registering, so that an interrupted run
    // never leaves the file behind, nor removes one it does not hold.
    std::optional<InterruptHold> hold(std::in_place);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only while the name still leads to the locked file (the run that held it
      // may have removed it meanwhile).
      struct stat locked {};
      struct stat named {};
      if (::fstat(fd, &locked) == 0 && ::lstat(lockPath.c_str(), &named) == 0 &&
          locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
        registerForRemoval(lockPath);  // an interrupt removes it as a release would
        lock.fd_ = fd;
        lock.path_ = lockPath;
        return lock;
      }
      ::close(fd);
      fd = -1;
      continue;
    }
    int error = errno;
    hold.reset();
    errno = error;
    if (errno != EWOULDBLOCK && errno != EINTR) {  // a file system without locks
      ::close(fd);
      return lock;
    }
    if (millisecondsSince(start) >= kWaitMilliseconds) break;
    timespec pause{0, kPollMilliseconds * 1000000};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd);
  lock.held_ = false;
  return lock;
}

}  // namespace tonex
