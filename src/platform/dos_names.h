// DOS-like file names on a case-sensitive POSIX file system.
//
// Names reach the program in upper case with backslashes or slashes as separators (a backslash that
// is the second byte of a double-byte Shift-JIS character is not one). Every path component that does
// not exist with its exact spelling is matched case-insensitively against its directory's entries, as
// a FAT file system would find it; a component that matches nothing is kept as spelled, so a new file
// is created as the user wrote it. Names of any length are used whole. This is the only place that
// knows how names map onto POSIX paths.
#pragma once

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

// The absolute, canonical path of the file `name` names (its directory resolved through links; the
// file itself need not exist). A name with a drive prefix ends the run with the drive message for
// that drive; a directory that does not exist or cannot be entered ends it with status 1 and no
// message (one that can be entered but not listed is fine).
// The current directory is not changed.
std::string makeFullPath(std::string_view name);

// The directory of `path` (a path on this system) with its trailing slash: all up to and including
// its last '/'; empty for a bare name, which is in the current directory.
std::string directoryOf(const std::string& path);

// A directory as directoryOf gives it, as a path the system opens: "." for the current directory.
const char* directoryPath(const std::string& directory);

// `directory` with a trailing slash; "./" for the empty one, the current directory.
std::string withTrailingSlash(std::string directory);

}  // namespace tonex
