// Windows: DOS names are at home here. Drive letters are real, '\' and '/' both separate, and the
// file system finds names without regard to case itself; names are held as code page 932 bytes and
// opened through the wide file interface. Windows has no symbolic links of its own that the program
// follows: a name is the file it names.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/windows/file_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// The system's reason for `error` in English, for the standard-error line.
std::string reasonOf(DWORD error) {
  wchar_t* text = nullptr;
  ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string reason = text != nullptr ? cp932FromWide(text).value_or("error") : "error";
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

std::string fullPathOf(const std::string& path) {
  const std::wstring wide = wideFromCp932(path.empty() ? std::string(".") : path);
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return cp932FromWide(full).value_or(path);
}

std::size_t finalComponentStart(std::string_view name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;  // the second byte of a pair is never a separator
    } else if (name[i] == '\\' || name[i] == '/' || name[i] == ':') {
      start = i + 1;
    }
  }
  return start;
}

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

std::string resolveDosPath(std::string_view name) { return std::string(name); }

std::string findEntryIgnoringCase(const std::string& /*directory*/, std::string_view name) {
  return std::string(name);
}

bool isRealRegularFile(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path);
  return identity && identity->regular;
}

bool isRealDirectory(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path.empty() ? std::string(".") : path);
  return identity && identity->directory;
}

bool findRegularFile(std::string_view name) { return isRealRegularFile(resolveDosPath(name)); }

bool findDirectory(std::string_view name) { return !name.empty() && isRealDirectory(resolveDosPath(name)); }

std::string makeFullPath(std::string_view name) {
  if (name.empty()) return std::string();
  const std::size_t finalStart = finalComponentStart(name);
  const std::string directory(name.substr(0, finalStart));
  if (!isRealDirectory(directory)) {
    std::string shown = directory.empty() ? std::string(".") : directory;
    failOnStandardError(
        message(TextId::kDirectoryUnusable, asName(shown), asName(reasonOf(ERROR_PATH_NOT_FOUND))));
  }
  return fullPathOf(std::string(name));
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

bool isReadOnlyFile(const std::string& path) {
  std::optional<FileIdentity> identity = identityOf(path);
  return identity && identity->readOnly;
}

std::string readLinkTarget(const std::string& /*path*/) { return std::string(); }

std::string directoryOf(const std::string& path) { return path.substr(0, finalComponentStart(path)); }

const char* directoryPath(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

bool followSymbolicLinks(std::string path, std::string& target) {
  target = std::move(path);
  return true;
}

std::string programDirectory(const char* argv0) {
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0) return argv0 != nullptr ? directoryOf(argv0) : std::string();
    if (length < module.size()) {
      module.resize(length);
      break;
    }
    module.resize(module.size() * 2);
  }
  std::optional<std::string> path = cp932FromWide(module);
  return directoryOf(path ? *path : std::string(argv0 != nullptr ? argv0 : ""));
}

// The program's data lies beside the program: TONEX.CM6 and the tables folder.
std::string installedDataDirectory(const std::string& programDirectory) { return programDirectory; }

}  // namespace tonex
