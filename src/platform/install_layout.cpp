#include "platform/install_layout.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/file_identity.h"

namespace tonex {

std::string programDirectory(const char* argv0) {
  std::string executable = readLinkTarget("/proc/self/exe");
  if (!executable.empty() && executable.front() == '/') {
    return executable.substr(0, executable.rfind('/') + 1);
  }
  std::string_view program = argv0 != nullptr ? argv0 : "";
  std::size_t slash = program.rfind('/');
  if (slash == std::string_view::npos) return "./";
  std::string directory(program.substr(0, slash + 1));
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directory.c_str(), nullptr), &std::free);
  return withTrailingSlash(real != nullptr ? std::string(real.get()) : directory);
}

std::string installedDataDirectory(const std::string& programDirectory) {
  constexpr std::string_view kDataFolder = "share/tonex/";
  std::string directory = programDirectory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  std::size_t slash = directory.rfind('/');
  std::string_view last = slash == std::string::npos ? std::string_view(directory)
                                                     : std::string_view(directory).substr(slash + 1);
  // A directory that is the root, "." or ".." has no parent to strip by its name.
  if (slash == std::string::npos || last.empty() || last == "." || last == "..") {
    return withTrailingSlash(programDirectory) + "../" + std::string(kDataFolder);
  }
  return directory.substr(0, slash + 1) + std::string(kDataFolder);
}

}  // namespace tonex
