// What a file on this system is: a regular file or directory of a real file system, read-only, a
// symbolic link and where it leads, and whether two names or paths lead to the same file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tonex {

// True when `path` (a path on this system) names an existing regular file of a real file system (as
// findRegularFile judges a name).
bool isRealRegularFile(const std::string& path);
// True when `path` (a path on this system, every link followed) is a directory of a real file
// system: one where a new regular file can be made.
bool isRealDirectory(const std::string& path);

// True when the open file `fd` is a regular file of a real file system of at most `sizeLimit` bytes.
bool isRealRegularFile(int fd, std::uint64_t sizeLimit);

// True when `path` (a path on this system) exists and has no write permission at all. Such a file is
// read-only, as a DOS file with the read-only attribute is, also for a user whom the system would let
// write it anyway: nothing of this program writes over it or replaces it.
bool isReadOnlyFile(const std::string& path);

// The target of the symbolic link `path` as written in the link, or empty when it cannot be read.
std::string readLinkTarget(const std::string& path);

// The path that `path` (a path on this system) leads to through the symbolic links of its final
// name, each taken relative to the directory of the link; the file need not exist (a dangling link
// leads to the file it names). False for a loop of links or an unreadable link.
bool followSymbolicLinks(std::string path, std::string& target);

// True when two full paths from makeFullPath name the same file: equal texts, or both exist with the
// same device and inode (hard links, case-insensitive mounts).
bool isSameFile(const std::string& fullPathA, const std::string& fullPathB);

// True when the two names lead to the same file: both exist with the same device and inode (through
// symbolic and hard links), or neither exists and they lead to the same new file: the same name in
// the same directory once the symbolic links of their final names are followed (a dangling link
// leads to the file that writing through it would create).
bool namesSameFile(std::string_view nameA, std::string_view nameB);

}  // namespace tonex
