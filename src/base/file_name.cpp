#include "base/file_name.h"

#include <algorithm>

#include "base/clean_text.h"

namespace tonex {

std::size_t nameCharacterLength(std::string_view name, std::size_t i) {
  bool pair = isLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size() &&
              isTrailByte(static_cast<unsigned char>(name[i + 1]));
  return pair ? 2 : 1;
}

bool isNameSeparatorAt(std::string_view name, std::size_t i) {
  // A lead byte is neither '\\' nor '/', so at the start of a character its first byte tells.
  return name[i] == '\\' || name[i] == '/';
}

std::size_t finalComponentStart(std::string_view name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); i += nameCharacterLength(name, i)) {
    if (isNameSeparatorAt(name, i)) start = i + 1;
  }
  return start;
}

FileNameParts splitFileName(std::string_view name) {
  FileNameParts parts;
  std::size_t start = 0;
  // ':' is never the second byte of a double-byte character, so a colon second is always a drive;
  // its two bytes are two characters, so the walk over the whole name splits the rest the same way.
  if (name.size() >= 2 && name[1] == ':') {
    parts.drive = std::string(name.substr(0, 2));
    start = 2;
  }
  std::size_t lastSeparatorEnd = std::max(start, finalComponentStart(name));
  std::size_t lastDot = name.rfind('.');  // every dot is a character; the last one of the final name counts
  if (lastDot != std::string_view::npos && lastDot < lastSeparatorEnd) lastDot = std::string_view::npos;
  parts.directory = std::string(name.substr(start, lastSeparatorEnd - start));
  if (lastDot == std::string_view::npos) {
    parts.baseName = std::string(name.substr(lastSeparatorEnd));
  } else {
    parts.baseName = std::string(name.substr(lastSeparatorEnd, lastDot - lastSeparatorEnd));
    parts.extension = std::string(name.substr(lastDot));
  }
  return parts;
}

std::string withExtension(std::string_view name, std::string_view newExtension) {
  FileNameParts parts = splitFileName(name);
  return parts.drive + parts.directory + parts.baseName + std::string(newExtension);
}

}  // namespace tonex
