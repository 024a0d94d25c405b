#include "base/file_name.h"

#include "base/clean_text.h"

namespace tonex {

FileNameParts splitFileName(std::string_view name) {
  FileNameParts parts;
  std::size_t start = 0;
  // ':' is never the second byte of a double-byte character, so a colon second is always a drive.
  if (name.size() >= 2 && name[1] == ':') {
    parts.drive = std::string(name.substr(0, 2));
    start = 2;
  }
  // Walk by characters so that the second byte of a double-byte character is never a separator.
  std::size_t lastSeparatorEnd = start;  // just after the last '\' or '/'
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = start; i < name.size();) {
    auto b = static_cast<unsigned char>(name[i]);
    if (isLeadByte(b) && i + 1 < name.size() && isTrailByte(static_cast<unsigned char>(name[i + 1]))) {
      i += 2;
      continue;
    }
    if (b == '\\' || b == '/') {
      lastSeparatorEnd = i + 1;
      lastDot = std::string_view::npos;
    } else if (b == '.') {
      lastDot = i;
    }
    ++i;
  }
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
