// Windows: the console shows the original texts as code page 932 bytes wherever those read right: on
// a console whose output code page is 932 and in a file or pipe (with the CR LF line ends that the DOS
// program wrote). On a console of any other code page (UTF-8 in Windows Terminal, 437, 1252) the
// same bytes are written as Unicode (WriteConsoleW), so that they read right there too. English where
// Windows' user interface language is not Japanese, unless LANGUAGE, LC_ALL, LC_MESSAGES or LANG is
// set: then these decide as on other systems.
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "platform/console_bytes.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// The console behind `fd`, or null when it leads to a file, a pipe or nothing.
HANDLE consoleOf(int fd) {
  if (fd < 0) return nullptr;
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) return nullptr;
  return handle;
}

std::string withCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}

bool userInterfaceIsJapanese() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace

void writeConsoleBytes(int fd, std::string_view cp932) {
  if (fd < 0 || cp932.empty()) return;
  const std::string bytes = withCrLf(cp932);
  if (HANDLE console = consoleOf(fd); console != nullptr && ::GetConsoleOutputCP() != 932) {
    const std::wstring wide = wideFromCp932(bytes);
    DWORD written = 0;
    ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int n = ::_write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Standard error is seen apart from standard output unless both show on the console, or both lead to
// one file (its volume and file index); a pipe is taken for a file of its own.
bool Console::errorsShownApart() const {
  if (errorFd_ < 0) return false;
  const bool outputOnConsole = consoleOf(fd_) != nullptr;
  const bool errorOnConsole = consoleOf(errorFd_) != nullptr;
  if (outputOnConsole || errorOnConsole) return outputOnConsole != errorOnConsole;
  auto out = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));       // NOLINT(performance-no-int-to-ptr)
  auto err = reinterpret_cast<HANDLE>(::_get_osfhandle(errorFd_));  // NOLINT(performance-no-int-to-ptr)
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (::GetFileInformationByHandle(out, &a) == 0 || ::GetFileInformationByHandle(err, &b) == 0) return true;
  return a.dwVolumeSerialNumber != b.dwVolumeSerialNumber || a.nFileIndexHigh != b.nFileIndexHigh ||
         a.nFileIndexLow != b.nFileIndexLow;
}

void Console::openClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) != -1 && ::_get_osfhandle(fd) != -2) continue;
    const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::_dup2(opened, fd);
      ::_close(opened);
    }
  }
  for (int fd = 0; fd <= 2; ++fd) ::_setmode(fd, _O_BINARY);
  // The clear-screen sequence works on a console that takes escape sequences.
  for (int fd = 1; fd <= 2; ++fd) {
    if (HANDLE console = consoleOf(fd)) {
      DWORD mode = 0;
      ::GetConsoleMode(console, &mode);
      ::SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
}

int Console::standardOutputFd() { return 1; }
int Console::standardErrorFd() { return 2; }

ConsoleForm Console::environmentForm() {
  ConsoleForm form;
  bool languageSet = false;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') languageSet = true;
  }
  if (languageSet) {
    form.language = consoleLanguageOf([](const char* name) { return std::getenv(name); });
  } else {
    form.language = userInterfaceIsJapanese() ? ConsoleLanguage::Original : ConsoleLanguage::English;
  }
  // The renderer makes code page 932 bytes; the write shows them as the console needs.
  form.codeset.clear();
  form.clearScreen = true;
  return form;
}

}  // namespace tonex
