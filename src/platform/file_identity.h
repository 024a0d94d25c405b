// What a file on this system is: a regular file or directory of a real file system, read-only, a
// symbolic link and where it leads, and whether two names or paths lead to the same file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonex {

// True when `path` (a path on this system) names an existing regular file of a real file system (as
// findRegularFile judges a name).
bool isRealRegularFile(const std::string& path);
// True when `path` (a path on this system, every link followed) is a directory of a real file
// system: one where a new regular file can be made.
bool isRealDirectory(const std::string& path);
// True when `path`, a path on this system taken exactly as written, names an existing file or
// directory (a link counts as what it leads to).
bool pathExists(const std::string& path);

// True when the open file `fd` is a regular file of a real file system of at most `sizeLimit` bytes.
bool isRealRegularFile(int fd, std::uint64_t sizeLimit);

// True when `path` (a path on this system) exists and has no write permission at all. Such a file is
// read-only, as a DOS file with the read-only attribute is, also for a user whom the system would let
// write it anyway: nothing of this program writes over it or replaces it.
bool isReadOnlyFile(const std::string& path);

// True when the output `path` (a path on this system), whose symbolic links lead to `target`
// (followSymbolicLinks), may be written: a regular file of a real file system, or a new name in a
// folder of one, and refused as a plain open for writing would refuse it: a read-only file (no write
// permission, for anyone or for this user, or on a read-only file system), one that only grows or
// never changes, a directory, a folder where the user cannot create the file. `path` is also looked
// at as opening it follows its links: the kernel's own links (/proc/self/ns/net) lead where no link
// text says.
bool mayWriteOutput(const std::string& path, const std::string& target);
// The system's reason (an errno value) why mayWriteOutput refused the output `path` leading to
// `target`; 0 when the refusal has none (not a regular file of a real file system).
int outputRefusalReason(const std::string& path, const std::string& target);
// Whether the output that the DOS-style name `name` names may be written: nothing when it may, else
// the refusal's reason as outputRefusalReason gives it (0 also when the name leads nowhere).
std::optional<int> outputRefusalOfName(std::string_view name);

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
