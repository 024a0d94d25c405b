#include "platform/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "base/ascii_case.h"
#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_identity.h"

namespace tonex {
namespace {

// Equal names, ignoring the case of single-byte letters; double-byte characters must match exactly
// (their second byte may look like a letter).
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t length = nameCharacterLength(a, i);
    if (length != nameCharacterLength(b, i)) return false;
    bool same = length == 2 ? a.substr(i, 2) == b.substr(i, 2) : toUpperAscii(a[i]) == toUpperAscii(b[i]);
    if (!same) return false;
    i += length;
  }
  return true;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// A DOS name taken apart at its separators: empty components (doubled separators) are dropped.
struct DosPathPieces {
  bool absolute = false;       // began with a separator
  bool trailingSlash = false;  // ended with one
  std::vector<std::string_view> components;
};

DosPathPieces splitDosPath(std::string_view name) {
  DosPathPieces pieces;
  std::size_t start = 0;
  bool lastWasSeparator = false;
  for (std::size_t i = 0; i < name.size();) {
    lastWasSeparator = isNameSeparatorAt(name, i);
    if (lastWasSeparator) {
      if (i == 0) pieces.absolute = true;
      if (i > start) pieces.components.push_back(name.substr(start, i - start));
      start = i + 1;
    }
    i += nameCharacterLength(name, i);
  }
  if (start < name.size()) pieces.components.push_back(name.substr(start));
  pieces.trailingSlash = lastWasSeparator && !pieces.components.empty();
  return pieces;
}

// Ends the run, silent on the console, naming `directory` and the system's reason on standard error.
[[noreturn]] void failOnDirectory(const std::string& directory, int error) {
  std::string shown = directory;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  failOnStandardError(message(TextId::kDirectoryUnusable, asName(shown), asName(std::strerror(error))));
}

// The canonical form of an existing directory that can be entered; ends the run for any other, with
// nothing on the console and the reason on standard error. Entering is all that is needed: a
// directory that cannot be listed (mode 0333) still holds files that can be named, opened and created.
std::string canonicalDirectory(const std::string& directory) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directory.c_str(), nullptr), &std::free);
  if (real == nullptr) failOnDirectory(directory, errno);
  struct stat info {};
  if (::stat(real.get(), &info) != 0) failOnDirectory(directory, errno);
  if (!S_ISDIR(info.st_mode)) failOnDirectory(directory, ENOTDIR);
  if (::access(real.get(), X_OK) != 0) failOnDirectory(directory, errno);
  return std::string(real.get());
}

}  // namespace

std::string withTrailingSlash(std::string directory) {
  if (directory.empty()) return "./";
  if (directory.back() != '/') directory += '/';
  return directory;
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* directoryPath(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

std::string findEntryIgnoringCase(const std::string& directory, std::string_view name) {
  struct stat info {};
  if (name.empty() || ::lstat(joinPath(directory, name).c_str(), &info) == 0) return std::string(name);
  std::unique_ptr<DIR, DirectoryCloser> entries(::opendir(directoryPath(directory)));
  if (entries == nullptr) return std::string(name);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(entries.get())) {
    std::string_view candidate(entry->d_name);
    if (sameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  return best.value_or(std::string(name));
}

std::string resolveDosPath(std::string_view name) {
  if (!splitFileName(name).drive.empty()) return std::string();
  DosPathPieces pieces = splitDosPath(name);
  std::string path = pieces.absolute ? "/" : "";
  for (std::size_t i = 0; i < pieces.components.size(); ++i) {
    std::string_view component = pieces.components[i];
    if (i > 0) path += '/';
    path += (component == "." || component == "..") ? std::string(component)
                                                    : findEntryIgnoringCase(path, component);
  }
  if (pieces.trailingSlash) path += '/';
  return path;
}

bool findRegularFile(std::string_view name) {
  return !name.empty() && isRealRegularFile(resolveDosPath(name));
}

bool findDirectory(std::string_view name) {
  struct stat info {};
  return !name.empty() && ::stat(resolveDosPath(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string makeFullPath(std::string_view name) {
  if (name.empty()) return std::string();
  std::string drive = splitFileName(name).drive;
  if (!drive.empty()) fail(TextId::kDriveUnreachable, asName(drive));

  std::size_t finalStart = finalComponentStart(name);
  std::string directory = finalStart == 0 ? "." : resolveDosPath(name.substr(0, finalStart));
  std::string_view finalName = name.substr(finalStart);
  if (finalName == "." || finalName == "..") {  // the name is a directory itself
    directory = joinPath(directory, finalName);
    finalName = std::string_view();
  }
  std::string canonical = canonicalDirectory(directory);
  return withTrailingSlash(canonical) + findEntryIgnoringCase(canonical, finalName);
}

}  // namespace tonex
