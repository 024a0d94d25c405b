// Windows: the program's data lies beside the program, TONEX.CM6 and the tables folder, where the
// DOS program looked for its setup; the program is found from GetModuleFileNameW.
#include "platform/install_layout.h"

#include <windows.h>

#include "platform/dos_names.h"
#include "platform/windows/wide_text.h"

namespace tonex {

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

std::string installedDataDirectory(const std::string& programDirectory) { return programDirectory; }

}  // namespace tonex
