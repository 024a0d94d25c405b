#include "platform/output_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "base/texts.h"
#include "platform/dos_names.h"
#include "platform/interrupt_hold.h"
#include "platform/lock_files.h"
#include "platform/output_key.h"
#include "platform/temporary_files.h"

namespace tonex {
namespace lock_files {
namespace {

bool usableDirectory(const char* path) {
  struct stat info {};
  return path != nullptr && path[0] == '/' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path, W_OK | X_OK) == 0;
}

std::string lockDirectoryOf() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (usableDirectory(value)) return value;
  }
  return usableDirectory("/tmp") ? "/tmp" : std::string();
}

// Opens the lock file `path`, creating it when it is new (readable by everyone, so that another
// user's run on the same outputs can lock it too); `created` tells which. Never follows a link.
// REQUIRES: the signals are held, so that a file made here is never left by an interrupt.
int openLockFile(const std::string& path, bool& created) {
  created = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::fchmod(fd, 0644);
      created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

std::string identityName(const struct stat& info) { return fileIdentityOf(info.st_dev, info.st_ino); }

}  // namespace

// The lock files of the outputs `names` in `directory`, in the order they are taken: the folder and
// base name of the first, and the identity of every output that exists (every link followed). Empty
// when the outputs' folder cannot be looked at.
std::vector<std::string> lockFilesOf(std::span<const std::string> names, const std::string& directory) {
  std::string path = resolveDosPath(names.front());
  std::string folder = directoryOf(path);
  struct stat info {};
  if (path.empty() || ::stat(directoryPath(folder), &info) != 0) return {};
  std::vector<std::string> files = {directory + "/tonex-" + identityName(info) + "-" + outputKeyOfPath(path) +
                                    ".lock"};
  for (const std::string& name : names) {
    std::string output = resolveDosPath(name);
    if (!output.empty() && ::stat(output.c_str(), &info) == 0) {
      files.push_back(directory + "/tonex-file-" + identityName(info) + ".lock");
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// One try at the lock file `path`: taken (its descriptor in `fd`, the file registered for removal),
// held by another run (the file kept open in `fd` for the next try, so that a waiting run is seen
// holding it), or failed (errno set). The signals are held from the file's making to its registering,
// or to its removal when it cannot be locked.
Attempt tryLockFile(const std::string& path, int& fd) {
  InterruptHold hold;
  bool created = false;
  if (fd < 0) fd = openLockFile(path, created);
  if (fd < 0) return Attempt::kFailed;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // The lock counts only while the name still leads to the locked file (the run that held it may
    // have removed it meanwhile).
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      if (registerForRemoval(path)) return Attempt::kTaken;  // an interrupt removes it as a release would
      ::unlink(path.c_str());
      ::close(fd);
      errno = ENFILE;
      return Attempt::kFailed;
    }
    ::close(fd);  // the name leads elsewhere now: the next try opens it again
    fd = -1;
    return Attempt::kBusy;
  }
  int error = errno;
  // A file made here that another run locked meanwhile is that run's: it stays, open, for the next try.
  if (error == EWOULDBLOCK || error == EINTR) return Attempt::kBusy;
  ::close(fd);
  fd = -1;
  if (created) ::unlink(path.c_str());  // a file system without locks
  errno = error;
  return Attempt::kFailed;
}

namespace {

// Removes the lock file `path` when no run holds it: one left by a killed run. A run that has it
// open meanwhile finds, once it holds it, that its name leads nowhere, and takes a new one.
void removeIfUnheld(const std::string& path) {
  InterruptHold hold;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat locked {};
  struct stat named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
      ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace

bool findLockDirectory(std::string& directory) {
  directory = lockDirectoryOf();
  if (!directory.empty()) return true;
  directory = "/tmp";
  return false;
}

void closeLockFile(int fd) { ::close(fd); }

void releaseLockFiles(std::span<const int> fds, std::span<const std::string> paths) {
  InterruptHold hold;
  for (std::size_t i = fds.size(); i-- > 0;) {
    removeRegisteredTemporary(paths[i]);  // removed while still locked
    ::close(fds[i]);                      // closing the last descriptor releases the lock
  }
}

}  // namespace lock_files

void OutputLock::removeUnheldIdentityLocks(std::span<const std::string> identities) {
  std::string directory = lock_files::lockDirectoryOf();
  if (directory.empty()) return;
  for (const std::string& identity : identities) {
    if (identity.empty()) continue;
    std::string path = directory;
    path.append("/tonex-file-").append(identity).append(".lock");
    lock_files::removeIfUnheld(path);
  }
}

void OutputLock::removeEveryUnheldLockFile() {
  std::string directory = lock_files::lockDirectoryOf();
  DIR* folder = directory.empty() ? nullptr : ::opendir(directory.c_str());
  if (folder == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    std::string_view name(entry->d_name);
    if (name.starts_with("tonex-") && name.ends_with(".lock")) names.emplace_back(name);
  }
  ::closedir(folder);
  for (const std::string& name : names) {
    std::string path = directory;
    path.append("/").append(name);
    lock_files::removeIfUnheld(path);
  }
}

}  // namespace tonex
