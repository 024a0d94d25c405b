/*
 * Walks a Shift-JIS text in steps of one or two bytes and blanks damaged ones in place, while
 * cleanedField runs that walk on a zeroed copy, so its field needs no terminator and stays
 * unchanged.
 */
#include "base/clean_text.h"

#include <cstring>
#include <vector>

namespace tonex {
namespace {

bool isPrintableSingle(unsigned char b) { return b >= 0x20 && b <= 0x7E; }
bool isKatakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

}  // namespace

void cleanText(std::span<unsigned char> buffer) {
  std::size_t i = 0;
  while (i < buffer.size() && buffer[i] != 0) {
    unsigned char b = buffer[i];
    if (isLeadByte(b)) {
      unsigned char next = i + 1 < buffer.size() ? buffer[i + 1] : 0;
      if (next == 0) {
        buffer[i] = ' ';
        break;
      }
      // Both bytes are blanked even when the second is printable alone: 0x81 0x31 loses its '1'
      // too.
      if (!isTrailByte(next)) {
        buffer[i] = ' ';
        buffer[i + 1] = ' ';
      }
      i += 2;
    } else if (isPrintableSingle(b) || isKatakana(b)) {
      ++i;
    } else {
      buffer[i] = ' ';
      break;
    }
  }
  // Measured afresh, since the walk can stop before the terminator.
  std::size_t length = 0;
  while (length < buffer.size() && buffer[length] != 0) ++length;
  while (length > 0 && buffer[length - 1] == ' ') buffer[--length] = 0;
}

std::string cleanedField(const unsigned char* field, std::size_t length) {
  std::vector<unsigned char> buffer(length + 2, 0);
  std::memcpy(buffer.data(), field, length);
  cleanText(buffer);
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

}  // namespace tonex
