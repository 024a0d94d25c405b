#include "platform/file_identity.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "platform/dos_names.h"

namespace tonex {
namespace {

constexpr int kLinkHops = 40;  // as many symbolic links as the system itself follows

// The absolute form of a path whose final name need not exist: its directory made canonical (the
// path as it is when the directory cannot be resolved).
std::string canonicalNewPath(const std::string& path) {
  std::string directory = directoryOf(path);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directoryPath(directory), nullptr), &std::free);
  if (real == nullptr) return path;
  return withTrailingSlash(real.get()) + path.substr(directory.size());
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

}  // namespace

bool isRealRegularFile(int fd, std::uint64_t sizeLimit) {
  struct stat info {};
  struct statfs system {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<std::uint64_t>(info.st_size) <= sizeLimit && ::fstatfs(fd, &system) == 0 &&
         !isPseudoFileSystem(system);
}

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

bool isReadOnlyFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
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

}  // namespace tonex
