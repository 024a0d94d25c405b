// Reading a text file written on DOS, line by line, as a C text stream of that system reads it.
//
// The bytes are read as they are on disk and translated here: a CR LF pair is one line end (LF), a
// CR not followed by LF stays a byte of its own, and a 0x1A byte ends the text (nothing after it is
// read). Lines come out in pieces as fgets with a 256-byte buffer gives them: the bytes up to and
// including the next line end, at most 255; a longer line is split and each piece comes on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

#include "table/table_line.h"

namespace tonex {

class DosTextReader {
 public:
  enum class Result {
    kPiece,  // `line` holds the next piece (at least one byte)
    kEnd,    // the text has ended; nothing was read
    kError,  // the file could not be read
  };

  // REQUIRES: `file` is open for reading in binary mode and outlives the reader.
  explicit DosTextReader(std::FILE* file) : file_(file) {}

  Result readPiece(RawLine& line);

 private:
  static constexpr int kEndOfText = -1;
  static constexpr int kReadError = -2;
  static constexpr int kNothing = -3;

  int nextRawByte();   // a byte from the file, kEndOfText or kReadError
  int nextTextByte();  // a translated byte, kEndOfText or kReadError

  std::FILE* file_;
  std::array<unsigned char, 4096> chunk_{};
  std::size_t chunkPosition_ = 0;
  std::size_t chunkLength_ = 0;
  int lookahead_ = kNothing;  // a raw byte read after a CR and not yet used
  bool ended_ = false;        // end of file or 0x1A met
  bool failed_ = false;
};

}  // namespace tonex
