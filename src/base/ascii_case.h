// Upper-casing as the program does it for names, keys and table lines: only the bytes a..z become
// A..Z; every other byte, the bytes of double-byte Shift-JIS characters included, stays as it is.
#pragma once

namespace tonex {

inline constexpr unsigned char toUpperAscii(unsigned char b) {
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

inline constexpr char toUpperAscii(char c) {
  return static_cast<char>(toUpperAscii(static_cast<unsigned char>(c)));
}

}  // namespace tonex
