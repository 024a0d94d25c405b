// Cleaning a Shift-JIS text taken from a song or a table file, so it can be printed and compared.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tonex {

// Shift-JIS (code page 932) byte classes.
inline constexpr bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr bool isTrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Cleans, in place, the zero-terminated text at the start of `buffer` (REQUIRES: the buffer holds a
// zero byte). A damaged double-byte character becomes blanks; the first other unprintable byte becomes
// a blank and ends the walk (the bytes after it stay as they are); trailing blanks are then cut off.
// Bytes after the terminating zero are left alone.
void cleanText(std::span<unsigned char> buffer);

// The cleaned text of a fixed-length field: the field is copied into a zeroed buffer two bytes
// longer, cleaned, and the text up to its terminating zero returned.
std::string cleanedField(const unsigned char* field, std::size_t length);

}  // namespace tonex
