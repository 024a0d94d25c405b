// Windows: the register of temporary files is a fixed table of wide paths, changed only under the
// control-event hold, so that the handler's thread reads it whole.
#include "platform/temporary_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>

#include "platform/windows/console_interrupts.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

constexpr std::size_t kCapacity = 32;
constexpr std::size_t kPathUnits = 32768;

struct Entry {
  bool used = false;
  std::array<wchar_t, kPathUnits> path{};
};

std::array<Entry, kCapacity>& entries() {
  static std::array<Entry, kCapacity> table;
  return table;
}

bool add(const std::wstring& path) {
  if (path.size() >= kPathUnits) return false;
  for (Entry& entry : entries()) {
    if (entry.used) continue;
    path.copy(entry.path.data(), path.size());
    entry.path[path.size()] = L'\0';
    entry.used = true;
    return true;
  }
  return false;
}

void forget(const std::wstring& path) {
  for (Entry& entry : entries()) {
    if (entry.used && path == entry.path.data()) entry.used = false;
  }
}

}  // namespace

int createRegisteredTemporary(const std::string& path) {
  ControlEventHold hold;
  const std::wstring wide = wideFromCp932(path);
  const int fd =
      ::_wopen(wide.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return -1;
  if (!add(wide)) {
    ::_close(fd);
    ::DeleteFileW(wide.c_str());
    errno = EMFILE;
    return -1;
  }
  return fd;
}

bool registerForRemoval(const std::string& path) {
  ControlEventHold hold;
  return add(wideFromCp932(path));
}

void removeRegisteredTemporary(const std::string& path) {
  ControlEventHold hold;
  const std::wstring wide = wideFromCp932(path);
  ::DeleteFileW(wide.c_str());
  forget(wide);
}

bool renameRegisteredTemporary(const std::string& path, const std::string& target) {
  ControlEventHold hold;
  const std::wstring wide = wideFromCp932(path);
  const std::wstring wideTarget = wideFromCp932(target);
  if (::MoveFileExW(wide.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    return false;
  }
  forget(wide);
  return true;
}

void removeRegisteredFilesOnInterrupt() {
  for (Entry& entry : entries()) {
    if (entry.used) ::DeleteFileW(entry.path.data());
  }
}

}  // namespace tonex
