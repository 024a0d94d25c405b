// Windows: DOS names are at home here. Drive letters are real, '\' and '/' both separate, and the
// file system finds names without regard to case itself; names are held as code page 932 bytes and
// opened through the wide file interface.
#include "platform/dos_names.h"

#include <windows.h>

#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_identity.h"
#include "platform/windows/full_path.h"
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

// Where the final component of `name` starts: after its last '\', '/' or drive colon (the second
// byte of a double-byte character is never a separator).
std::size_t finalComponentStart(std::string_view name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;
    } else if (name[i] == '\\' || name[i] == '/' || name[i] == ':') {
      start = i + 1;
    }
  }
  return start;
}

}  // namespace

std::string resolveDosPath(std::string_view name) { return std::string(name); }

std::string findEntryIgnoringCase(const std::string& /*directory*/, std::string_view name) {
  return std::string(name);
}

bool findRegularFile(std::string_view name) { return isRealRegularFile(resolveDosPath(name)); }

bool findDirectory(std::string_view name) { return !name.empty() && isRealDirectory(resolveDosPath(name)); }

std::string makeFullPath(std::string_view name) {
  if (name.empty()) return std::string();
  const std::string directory(name.substr(0, finalComponentStart(name)));
  if (!isRealDirectory(directory)) {
    std::string shown = directory.empty() ? std::string(".") : directory;
    failOnStandardError(
        message(TextId::kDirectoryUnusable, asName(shown), asName(reasonOf(ERROR_PATH_NOT_FOUND))));
  }
  return fullPathOf(std::string(name));
}

std::string directoryOf(const std::string& path) { return path.substr(0, finalComponentStart(path)); }

const char* directoryPath(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

std::string withTrailingSlash(std::string directory) {
  if (directory.empty()) return ".\\";
  const char last = directory.back();
  if (last != '\\' && last != '/' && last != ':') directory += '\\';
  return directory;
}

}  // namespace tonex
