#include "platform/dos_files.h"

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

std::string withTrailingSlash(std::string directory) {
  if (directory.empty()) return "./";
  if (directory.back() != '/') directory += '/';
  return directory;
}

constexpr int kLinkHops = 40;  // as many symbolic links as the system itself follows

// The absolute form of a path whose final name need not exist: its directory made canonical (the
// path as it is when the directory cannot be resolved).
std::string canonicalNewPath(const std::string& path) {
  std::string directory = directoryOf(path);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directoryPath(directory), nullptr), &std::free);
  if (real == nullptr) return path;
  return withTrailingSlash(real.get()) + path.substr(directory.size());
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

// Opens `path` with `flags` without ever waiting: O_NONBLOCK keeps the open of a FIFO from blocking
// and is cleared again once the file is open. -1 when it cannot be opened.
int openWithoutWaiting(const std::string& path, int flags) {
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The kernel's pseudo file systems: their "regular files" are views of the kernel's state that can
// block a read for ever (/proc/kmsg) or run to many gigabytes (/proc/self/pagemap).
constexpr unsigned long kPseudoFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x62656570,  // configfs
    0xde5e81e4,  // efivarfs
    0xcafe4a11,  // bpf
    0x6e736673,  // nsfs (/proc/self/ns/net leads to one of its files)
};

bool isPseudoFileSystem(const struct statfs& info) {
  auto type = static_cast<unsigned long>(info.f_type) & 0xffffffffUL;
  return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) !=
         std::end(kPseudoFileSystems);
}

// True when the open file `fd` is a regular file of a real file system.
bool isRealRegularFile(int fd, std::uint64_t sizeLimit) {
  struct stat info {};
  struct statfs system {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<std::uint64_t>(info.st_size) <= sizeLimit && ::fstatfs(fd, &system) == 0 &&
         !isPseudoFileSystem(system);
}

std::FILE* streamOf(int fd, const char* mode) {
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

// The target of a symbolic link, or empty when it cannot be read.
std::string readLinkTarget(const std::string& path) {
  for (std::size_t size = 256; size <= 65536; size *= 2) {
    std::string target(size, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
  }
  return std::string();
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* directoryPath(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

bool followSymbolicLinks(std::string path, std::string& target) {
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    std::string link = readLinkTarget(path);
    if (link.empty()) return false;
    if (link.front() == '/') {
      path = link;
    } else {
      path = directoryOf(path);
      path += link;
    }
  }
  return false;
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

bool isRealRegularFile(const std::string& path) {
  struct stat info {};
  struct statfs system {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::statfs(path.c_str(), &system) == 0 && !isPseudoFileSystem(system);
}

bool isRealDirectory(const std::string& path) {
  struct stat info {};
  struct statfs system {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::statfs(path.c_str(), &system) == 0 &&
         !isPseudoFileSystem(system);
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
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

bool namesSameFile(std::string_view nameA, std::string_view nameB) {
  std::string a;
  std::string b;
  if (!followSymbolicLinks(resolveDosPath(nameA), a) || !followSymbolicLinks(resolveDosPath(nameB), b) ||
      a.empty() || b.empty()) {
    return false;
  }
  struct stat infoA {};
  struct stat infoB {};
  bool aExists = ::stat(a.c_str(), &infoA) == 0;
  bool bExists = ::stat(b.c_str(), &infoB) == 0;
  if (aExists && bExists) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  return !aExists && !bExists && canonicalNewPath(a) == canonicalNewPath(b);
}

bool isSameFile(const std::string& fullPathA, const std::string& fullPathB) {
  if (fullPathA == fullPathB) return true;
  struct stat a {};
  struct stat b {};
  return ::stat(fullPathA.c_str(), &a) == 0 && ::stat(fullPathB.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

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

std::FILE* openFileForReading(std::string_view name, std::uint64_t sizeLimit) {
  // Only a regular file of a real file system is read: a FIFO, device, socket or a file of the
  // kernel's pseudo file systems could block the run or never end. It is looked at before the open
  // (such a file is never opened) and again, open, in case it changed.
  std::string path = resolveDosPath(name);
  if (!isRealRegularFile(path)) return nullptr;
  int fd = openWithoutWaiting(path, O_RDONLY);
  if (fd < 0) return nullptr;
  if (!isRealRegularFile(fd, sizeLimit)) {
    ::close(fd);
    return nullptr;
  }
  return streamOf(fd, "rb");
}

bool isReadOnlyFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

std::FILE* openFileForWriting(std::string_view name) {
  std::string path = resolveDosPath(name);
  struct stat info {};
  if (path.empty() || isReadOnlyFile(path) || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    return nullptr;
  }
  // A FIFO without a reader is refused at once instead of waiting for one.
  int fd = openWithoutWaiting(path, O_WRONLY | O_CREAT | O_TRUNC);
  return fd < 0 ? nullptr : streamOf(fd, "wb");
}

}  // namespace tonex
