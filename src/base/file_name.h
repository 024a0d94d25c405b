// Splitting a file name into drive, directory, base name and extension.
//
// drive:     the first two bytes when the second is ':' ("C:"), else empty
// directory: what follows the drive up to and including the last '\' or '/', else empty
// baseName:  what follows the directory up to the last '.' of the final name, else all of it
// extension: from that last '.' to the end, dot included, else empty
// The second byte of a double-byte Shift-JIS character is never taken as '\', '/', ':' or '.'.
// Parts are never truncated.
#pragma once

#include <string>
#include <string_view>

namespace tonex {

struct FileNameParts {
  std::string drive;
  std::string directory;
  std::string baseName;
  std::string extension;
};

FileNameParts splitFileName(std::string_view name);

// drive + directory + baseName + newExtension: the name with its extension replaced (or added).
std::string withExtension(std::string_view name, std::string_view newExtension);

}  // namespace tonex
