// Windows: a file's identity is its volume's serial number and its file index (hard links share
// them). Windows has no symbolic links of its own that the program follows: a name is the file it
// names.
#include "platform/file_identity.h"

#include <io.h>
#include <windows.h>

#include "platform/dos_names.h"
#include "platform/windows/full_path.h"
#include "platform/windows/volume_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {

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
