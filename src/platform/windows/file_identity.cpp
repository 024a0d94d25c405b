// Windows: a file's identity is its volume's serial number and its file index (hard links share
// them). Windows has no symbolic links of its own that the program follows: a name is the file it
// names.
#include "platform/file_identity.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos_names.h"
#include "platform/windows/full_path.h"
#include "platform/windows/volume_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// True when another program holds `path` open in a way that keeps it from being written or replaced.
bool heldByAnotherProgram(const std::string& path) {
  HANDLE handle = ::CreateFileW(wideFromCp932(path).c_str(), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION || ::GetLastError() == ERROR_LOCK_VIOLATION;
}

}  // namespace

// An output may be written when it is a regular file without the read-only attribute that no other
// program holds, or a new name in a folder that exists.
bool mayWriteOutput(const std::string& /*path*/, const std::string& target) {
  if (target.empty() || isReservedDeviceName(target)) return false;
  std::optional<FileIdentity> identity = identityOf(target);
  if (!identity) return isRealDirectory(directoryOf(target));
  return identity->regular && !identity->readOnly && !heldByAnotherProgram(target);
}

// The reason as an errno value, as on other systems: the read-only attribute and a file held by
// another program are refused as a write that is not allowed; a folder is one.
int outputRefusalReason(const std::string& /*path*/, const std::string& target) {
  std::optional<FileIdentity> identity = identityOf(target);
  if (!identity) return 0;
  if (identity->directory) return EISDIR;
  return identity->regular && (identity->readOnly || heldByAnotherProgram(target)) ? EACCES : 0;
}

std::optional<int> outputRefusalOfName(std::string_view name) {
  const std::string target = resolveDosPath(name);
  if (mayWriteOutput(target, target)) return std::nullopt;
  return outputRefusalReason(target, target);
}

bool pathExists(const std::string& path) {
  return ::GetFileAttributesW(wideFromCp932(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isRealRegularFile(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path);
  return identity && identity->regular;
}

bool isRealDirectory(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path.empty() ? std::string(".") : path);
  return identity && identity->directory;
}

bool isRealRegularFile(int fd, std::uint64_t sizeLimit) {
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
      ::GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  return ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) <= sizeLimit;
}

bool isReadOnlyFile(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path);
  return identity && identity->readOnly;
}

std::string readLinkTarget(const std::string& /*path*/) { return std::string(); }

bool followSymbolicLinks(std::string path, std::string& target) {
  target = std::move(path);
  return true;
}

bool isSameFile(const std::string& fullPathA, const std::string& fullPathB) {
  if (fullPathA == fullPathB) return true;
  std::optional<FileIdentity> a = identityOf(fullPathA);
  std::optional<FileIdentity> b = identityOf(fullPathB);
  return a && b && *a == *b;
}

bool namesSameFile(std::string_view nameA, std::string_view nameB) {
  const std::string a = resolveDosPath(nameA);
  const std::string b = resolveDosPath(nameB);
  if (a.empty() || b.empty()) return false;
  std::optional<FileIdentity> identityA = identityOf(a);
  std::optional<FileIdentity> identityB = identityOf(b);
  if (identityA && identityB) return *identityA == *identityB;
  if (identityA || identityB) return false;
  // Two new files: the same when their full names agree, without regard to case.
  return ::CompareStringOrdinal(wideFromCp932(fullPathOf(a)).c_str(), -1,
                                wideFromCp932(fullPathOf(b)).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace tonex
