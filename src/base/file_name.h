// Walking and splitting file names.
//
// Names are walked by characters: a lead byte followed by a valid second byte is one double-byte
// Shift-JIS character, whose second byte (it may be 0x5C, the backslash) is never taken as a
// separator. ':' and '.' are never such a second byte, so every ':' and '.' is a character of its own.
//
// A name splits into:
// drive:     the first two bytes when the second is ':' ("C:"), else empty
// directory: what follows the drive up to and including the last '\' or '/', else empty
// baseName:  what follows the directory up to the last '.' of the final name, else all of it
// extension: from that last '.' to the end, dot included, else empty
// Parts are never truncated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonex {

// The length in bytes, 2 or 1, of the character that starts at byte `i` of `name`.
std::size_t nameCharacterLength(std::string_view name, std::size_t i);

// True when the character that starts at byte `i` of `name` is a separator, '\' or '/'.
bool isNameSeparatorAt(std::string_view name, std::size_t i);

// Where the final component of `name` starts: just after its last separator; 0 when it has none.
std::size_t finalComponentStart(std::string_view name);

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
