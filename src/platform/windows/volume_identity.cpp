#include "platform/windows/volume_identity.h"

#include <windows.h>

#include "base/ascii_case.h"
#include "platform/windows/wide_text.h"

namespace tonex {

bool isReservedDeviceName(const std::string& path) {
  std::size_t start = path.find_last_of("\\/:");
  std::string base = path.substr(start == std::string::npos ? 0 : start + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::string upper;
  for (char c : base) upper += toUpperAscii(c);
  if (upper == "CON" || upper == "NUL" || upper == "AUX" || upper == "PRN" || upper == "CONIN$" ||
      upper == "CONOUT$") {
    return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  if (path.empty() || isReservedDeviceName(path)) return std::nullopt;
  const std::wstring wide = wideFromCp932(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  const DWORD type = ::GetFileType(handle);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  FileIdentity identity;
  identity.volumeSerial = info.dwVolumeSerialNumber;
  identity.fileIndex = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  identity.regular = !identity.directory && type == FILE_TYPE_DISK;
  identity.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return identity;
}

}  // namespace tonex
