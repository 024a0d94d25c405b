// Windows: files are opened through the wide file interface with every sharing mode a reader can
// grant, and only a file on a disk is read (never a device, pipe or console).
#include "platform/file_opening.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/windows/volume_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// A handle opened as a C stream; null (the handle closed) when that fails.
std::FILE* streamOf(HANDLE handle, int flags, const char* mode) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(fd, mode);
  if (stream == nullptr) ::_close(fd);
  return stream;
}

}  // namespace

std::FILE* openFileForReading(std::string_view name, std::uint64_t sizeLimit) {
  const std::string path = resolveDosPath(name);
  std::optional<FileIdentity> identity = identityOf(path);
  if (!identity || !identity->regular || identity->size > sizeLimit) return nullptr;
  HANDLE handle = ::CreateFileW(wideFromCp932(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return streamOf(handle, _O_RDONLY, "rb");
}

std::FILE* openFileForWriting(std::string_view name) {
  const std::string path = resolveDosPath(name);
  if (path.empty() || isReservedDeviceName(path) || isReadOnlyFile(path)) return nullptr;
  std::optional<FileIdentity> identity = identityOf(path);
  if (identity && !identity->regular) return nullptr;
  HANDLE handle = ::CreateFileW(wideFromCp932(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return streamOf(handle, _O_WRONLY, "wb");
}

}  // namespace tonex
