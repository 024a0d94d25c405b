// Windows: the lock files lie in the temporary folder (%TEMP%), named as on other systems after the
// identity of the outputs' folder and of each existing output (the volume serial number and the file
// index, so hard links meet), and are locked with LockFileEx. A run removes each file while it still
// holds its lock; one that waited on it then finds a name that leads to another file and takes the
// lock anew.
#include "platform/output_lock.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/lock_files.h"
#include "platform/output_key.h"
#include "platform/temporary_files.h"
#include "platform/windows/console_interrupts.h"
#include "platform/windows/volume_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace lock_files {
namespace {

std::string lockDirectoryOf() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0) return std::string();
  return cp932FromWide(std::wstring_view(folder, length)).value_or(std::string());
}

std::string identityText(const FileIdentity& identity) {
  return std::to_string(identity.volumeSerial) + "-" + std::to_string(identity.fileIndex);
}

}  // namespace

// The lock files of the outputs `names`, in the order they are taken.
std::vector<std::string> lockFilesOf(std::span<const std::string> names, const std::string& folder) {
  std::vector<std::string> files;
  if (names.empty()) return files;
  const std::string first = resolveDosPath(names.front());
  const std::string directory = directoryOf(first);
  std::optional<FileIdentity> outputFolder = identityOf(directory.empty() ? std::string(".") : directory);
  if (outputFolder) {
    files.push_back(folder + "tonex-" + identityText(*outputFolder) + "-" + outputKeyOfPath(first) + ".lock");
  }
  for (const std::string& name : names) {
    if (std::optional<FileIdentity> file = identityOf(resolveDosPath(name))) {
      files.push_back(folder + "tonex-file-" + identityText(*file) + ".lock");
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

Attempt tryLockFile(const std::string& path, int& fd) {
  if (fd < 0) {
    ControlEventHold hold;
    HANDLE handle = ::CreateFileW(wideFromCp932(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      errno = EACCES;
      return Attempt::kFailed;
    }
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
      ::CloseHandle(handle);
      errno = EMFILE;
      return Attempt::kFailed;
    }
  }
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
  OVERLAPPED whole{};
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole) != 0) {
    ControlEventHold hold;
    if (!registerForRemoval(path)) {
      ::_close(fd);
      fd = -1;
      errno = EMFILE;
      return Attempt::kFailed;
    }
    return Attempt::kTaken;
  }
  if (::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING) return Attempt::kBusy;
  ::_close(fd);
  fd = -1;
  errno = EACCES;
  return Attempt::kFailed;
}

namespace {

// Removes the lock file `path` when no run holds it: one left by a run that was ended from outside.
void removeIfUnheld(const std::string& path) {
  ControlEventHold hold;
  const std::wstring wide = wideFromCp932(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole{};
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole) != 0) {
    ::DeleteFileW(wide.c_str());  // removed while still locked, as a release removes its files
  }
  ::CloseHandle(handle);
}

}  // namespace

bool findLockDirectory(std::string& directory) {
  directory = lockDirectoryOf();
  if (!directory.empty()) return true;
  directory = std::string();
  return false;
}

void closeLockFile(int fd) { ::_close(fd); }

void releaseLockFiles(std::span<const int> fds, std::span<const std::string> paths) {
  ControlEventHold hold;
  for (std::size_t i = fds.size(); i-- > 0;) {
    removeRegisteredTemporary(paths[i]);  // removed while still locked
    ::_close(fds[i]);                     // closing the last descriptor releases the lock
  }
}

}  // namespace lock_files

void OutputLock::removeUnheldIdentityLocks(std::span<const std::string> identities) {
  const std::string directory = lock_files::lockDirectoryOf();
  if (directory.empty()) return;
  for (const std::string& identity : identities) {
    if (!identity.empty()) lock_files::removeIfUnheld(directory + "tonex-file-" + identity + ".lock");
  }
}

void OutputLock::removeEveryUnheldLockFile() {
  const std::string directory = lock_files::lockDirectoryOf();
  if (directory.empty()) return;
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW(wideFromCp932(directory + "tonex-*.lock").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (std::optional<std::string> name = cp932FromWide(entry.cFileName)) names.push_back(*name);
  } while (::FindNextFileW(search, &entry) != 0);
  ::FindClose(search);
  for (const std::string& name : names) lock_files::removeIfUnheld(directory + name);
}

}  // namespace tonex
