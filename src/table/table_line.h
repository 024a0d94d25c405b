// One line of the table file: reducing the raw text to its significant part, and carrying it out.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "table/table_context.h"

namespace tonex {

// A line as read: at most 255 bytes (one read of a 256-byte line buffer), possibly ending in a line
// feed. Any byte values may occur.
struct RawLine {
  std::array<unsigned char, 256> bytes{};
  std::size_t length = 0;
};

// The significant text of a line, zero-terminated; at most 255 bytes.
struct CleanedLine {
  std::array<unsigned char, 256> bytes{};
  std::string_view view() const;
};

// The line is cut at its first line feed and a..z raised to A..Z; blanks and tabs in front of the
// first copied byte are skipped, a later tab becomes a space, every other byte below 0x20 (a stray
// carriage return, a zero byte) is dropped, and the first ';' ends the line. The rest goes through
// cleanText (damaged double-byte characters become blanks, trailing blanks go). Bytes from 0x80 up
// are kept. The result may be empty.
void cleanTableLine(const RawLine& raw, CleanedLine& cleaned);

// Classifies a cleaned, non-empty line by its first word and carries it out:
//   #ENDIF, #IFDEF name      always, even inside a skipped block
//   (inside a skipped block every other line is ignored)
//   #DEFINE name, IP, IB, CH, CHSEL, CM6SEL section
//   (while no selection is in force every other line is ignored)
//   NOSEL, P, N, T
//   anything else is malformed.
// A malformed line, or a word of 80 or more characters that the line needs, ends the run with the
// content error naming `fileName`, `lineNumber` and the line (for a T line whose timbre has a blank
// between letter and number, "T A 5 4", followed by a hint that shows it without one). A P, N or T
// entry while no channel is selected changes nothing and gets one warning naming the line.
void processTableLine(TableContext& context, std::string_view fileName, std::string_view line,
                      int lineNumber);

}  // namespace tonex
