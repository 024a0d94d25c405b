// Reading a text file written on DOS, line by line, as a C text stream of that system reads it.
//
// The bytes are the file's as read (base/file_reader.h) and are translated here: a CR LF pair is one line end
// (LF), a CR not followed by LF stays a byte of its own, and a 0x1A byte ends the text (nothing after it is
// read). Lines come out in pieces as fgets with a 256-byte buffer gives them: the bytes up to and
// including the next line end, at most 255; a longer line is split and each piece comes on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "table/table_line.h"

namespace tonex {

class DosTextReader {
 public:
  enum class Result {
    kPiece,  // `line` holds the next piece (at least one byte)
    kEnd,    // the text has ended; nothing was read
    kError,  // the file could not be read
  };

  // `bytes` outlive the reader. `readFailsAfter`: the file's read failed after these bytes, so the
  // text gives kError where they end instead of its end.
  explicit DosTextReader(std::span<const std::uint8_t> bytes, bool readFailsAfter = false)
      : bytes_(bytes), failsAfter_(readFailsAfter) {}

  Result readPiece(RawLine& line);

 private:
  static constexpr int kEndOfText = -1;
  static constexpr int kReadError = -2;
  static constexpr int kNothing = -3;

  int nextRawByte();   // a byte of the file, kEndOfText or kReadError
  int nextTextByte();  // a translated byte, kEndOfText or kReadError

  std::span<const std::uint8_t> bytes_;
  bool failsAfter_;
  std::size_t position_ = 0;
  int lookahead_ = kNothing;  // a raw byte read after a CR and not yet used
  bool ended_ = false;        // 0x1A met
};

}  // namespace tonex
