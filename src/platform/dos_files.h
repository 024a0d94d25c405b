// DOS-like file names on a case-sensitive POSIX file system.
//
// Names reach the program in upper case with backslashes or slashes as separators (a backslash that
// is the second byte of a double-byte Shift-JIS character is not one). Every path component that does
// not exist with its exact spelling is matched case-insensitively against its directory's entries, as
// a FAT file system would find it; a component that matches nothing is kept as spelled, so a new file
// is created as the user wrote it. Names of any length are used whole. This is the only place that
// knows how names map onto POSIX paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tonex {

// The POSIX path that a DOS-style name refers to (relative names stay relative to the current
// directory). This system has no drives: a name with a drive prefix ("B:OUT") gives the empty path,
// under which nothing can be found, opened or created (a POSIX name may hold a colon, so the name
// as spelled might exist).
std::string resolveDosPath(std::string_view name);

// The name under which the entry `name` of `directory` (a POSIX path; empty means the current
// directory) is found: `name` itself when it exists with that spelling, else the entry equal to it
// ignoring the case of the letters A to Z (the first in byte order when several are), else `name`
// as spelled. `name` is one path component.
std::string findEntryIgnoringCase(const std::string& directory, std::string_view name);

// True when `name` names an existing regular file of a real file system (not a directory, device or
// the like, nor a file of the kernel's pseudo file systems: proc, sysfs, debugfs, tracefs,
// securityfs, cgroup, configfs, efivarfs, bpf, nsfs).
bool findRegularFile(std::string_view name);

// True when `name` names an existing directory (found as resolveDosPath finds it, without regard to
// case; a symbolic link to a directory counts).
bool findDirectory(std::string_view name);
// True when `path`, a path on this system taken exactly as written, names an existing file or
// directory (a link counts as what it leads to).
bool pathExists(const std::string& path);
// The same for `path`, a path on this system.
bool isRealRegularFile(const std::string& path);
// True when `path` (a path on this system, every link followed) is a directory of a real file
// system: one where a new regular file can be made.
bool isRealDirectory(const std::string& path);

// The absolute, canonical path of the file `name` names (its directory resolved through links; the
// file itself need not exist). A name with a drive prefix ends the run with the drive message for
// that drive; a directory that does not exist or cannot be entered ends it with status 1 and no
// message (one that can be entered but not listed is fine).
// The current directory is not changed.
std::string makeFullPath(std::string_view name);

// True when two full paths from makeFullPath name the same file: equal texts, or both exist with the
// same device and inode (hard links, case-insensitive mounts).
bool isSameFile(const std::string& fullPathA, const std::string& fullPathB);

// True when the two names lead to the same file: both exist with the same device and inode (through
// symbolic and hard links), or neither exists and they lead to the same new file: the same name in
// the same directory once the symbolic links of their final names are followed (a dangling link
// leads to the file that writing through it would create).
bool namesSameFile(std::string_view nameA, std::string_view nameB);

// Opens the file `name` names for reading, without line-end translation. Only a regular file of a
// real file system (findRegularFile) of at most `sizeLimit` bytes is opened, and the open never
// waits: a directory, FIFO, device, socket or pseudo file gives null at once, as does any file that
// cannot be opened.
std::FILE* openFileForReading(std::string_view name, std::uint64_t sizeLimit = UINT64_MAX);

// Creates (or empties) the file `name` names for writing, without line-end translation. A read-only
// file (isReadOnlyFile) and a directory cannot be opened. Null when the file cannot be opened. The
// open never waits: a FIFO without a reader gives null at once.
std::FILE* openFileForWriting(std::string_view name);

// True when `path` (a path on this system) exists and has no write permission at all. Such a file is
// read-only, as a DOS file with the read-only attribute is, also for a user whom the system would let
// write it anyway: nothing of this program writes over it or replaces it.
bool isReadOnlyFile(const std::string& path);

// The target of the symbolic link `path` as written in the link, or empty when it cannot be read.
std::string readLinkTarget(const std::string& path);

// The directory of `path` (a path on this system) with its trailing slash: all up to and including
// its last '/'; empty for a bare name, which is in the current directory.
std::string directoryOf(const std::string& path);

// A directory as directoryOf gives it, as a path the system opens: "." for the current directory.
const char* directoryPath(const std::string& directory);

// The path that `path` (a path on this system) leads to through the symbolic links of its final
// name, each taken relative to the directory of the link; the file need not exist (a dangling link
// leads to the file it names). False for a loop of links or an unreadable link.
bool followSymbolicLinks(std::string path, std::string& target);

// The directory of the running program, with a trailing slash: from /proc/self/exe, else from argv0.
std::string programDirectory(const char* argv0);

// The installed data folder that belongs to the program in `programDirectory` (from programDirectory,
// with a trailing slash): "../share/tonex/" from it, written without the "..": /usr/local/bin/ gives
// /usr/local/share/tonex/. The build tree lays out the same places (build/bin, build/share/tonex).
std::string installedDataDirectory(const std::string& programDirectory);

}  // namespace tonex
