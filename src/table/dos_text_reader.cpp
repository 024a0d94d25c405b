#include "table/dos_text_reader.h"

namespace tonex {
namespace {

constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kEndOfFileMark = 0x1A;
constexpr std::size_t kPieceLimit = 255;  // fgets into 256 bytes keeps one for the zero

}  // namespace

int DosTextReader::nextRawByte() {
  if (lookahead_ != kNothing) {
    int b = lookahead_;
    lookahead_ = kNothing;
    return b;
  }
  if (ended_) return kEndOfText;
  if (position_ == bytes_.size()) return failsAfter_ ? kReadError : kEndOfText;
  return bytes_[position_++];
}

int DosTextReader::nextTextByte() {
  int b = nextRawByte();
  if (b == kEndOfFileMark) {
    // Nothing after the mark is text: no more is read.
    ended_ = true;
    return kEndOfText;
  }
  if (b != kCarriageReturn) return b;
  int next = nextRawByte();
  if (next == kLineFeed) return kLineFeed;
  if (next == kReadError) return kReadError;
  if (next != kEndOfText) lookahead_ = next;  // looked at again on its own, also when it is a CR or 0x1A
  return kCarriageReturn;
}

DosTextReader::Result DosTextReader::readPiece(RawLine& line) {
  line = RawLine{};
  while (line.length < kPieceLimit) {
    int b = nextTextByte();
    if (b == kReadError) return Result::kError;
    if (b == kEndOfText) break;
    line.bytes[line.length++] = static_cast<unsigned char>(b);
    if (b == kLineFeed) break;
  }
  return line.length == 0 ? Result::kEnd : Result::kPiece;
}

}  // namespace tonex
