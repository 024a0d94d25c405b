// Reading words and numbers out of a cleaned table line.
//
// Texts are views into the cleaned line (at most 255 bytes, no control bytes); every reader returns
// the text behind what it read, so an entry walks its line from left to right.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tonex {

// The word buffer holds 80 bytes with its terminating zero: a word of 80 or more characters does not
// fit, and a line that needs such a word is malformed.
inline constexpr std::size_t kWordCapacity = 79;

struct TakenWord {
  std::string_view word;  // the word (may be longer than kWordCapacity; see fits)
  std::string_view rest;  // the text just behind the word
  bool fits = true;       // false: 80 or more characters
};

// Skips leading spaces and takes the word up to the next space or the end of the text.
TakenWord takeWord(std::string_view text);

enum class NumberMode {
  kWord,      // spaces skipped, then digits up to the next space or the end of the text
  kAttached,  // as kWord, but a space before the first digit is a failure (right behind a letter)
  kRest,      // the whole rest of the text, every space dropped; digits and ':' allowed
};

// The characters of the number just read (a value with ':' in rest mode).
struct NumberText {
  std::array<char, 256> chars{};
  std::size_t length = 0;
  std::string_view view() const { return {chars.data(), length}; }
  bool empty() const { return length == 0; }
};

// Reads a number in `mode` from `text` into `number` (cleared first). Returns false when a character
// that is not allowed stands where the number is taken; otherwise sets `rest` to the text behind what
// was read. An empty result (only spaces left) is not a failure.
bool readNumberText(NumberMode mode, std::string_view text, NumberText& number, std::string_view& rest);

// Values beyond 65535 all read as this one, which is above every limit of the table language: a long
// number is out of range, never wrapped.
inline constexpr std::uint32_t kNumberTooLarge = 65536;

// The decimal value of the digits at the start of `text` (0 when it starts with no digit).
std::uint32_t leadingNumberValue(std::string_view text);

// What splitBankProgram found.
enum class BankProgramSplit : std::uint8_t { kProgramOnly, kBankAndProgram, kNothingToStore };

// Splits a non-empty rest-mode value "[bank:]program". No ':': all of it is the program. A leading
// ':' with nothing behind it, or a bank with nothing behind its ':': nothing to store. Otherwise the
// digits after the (first) ':' are the program and those before it the bank; from a second ':' on
// the text is ignored. `bank` is 0 unless the result is kBankAndProgram.
BankProgramSplit splitBankProgram(const NumberText& value, std::uint32_t& program, std::uint32_t& bank);

// A "[bank:]program" value, read in rest mode.
struct ProgramValue {
  bool store = false;  // false: the value leaves nothing to store (empty, ":" or "bank:")
  std::uint8_t program = 0;
  std::uint8_t bank = 0;  // 0 without a bank
  bool hasBank = false;
};

// Reads a rest-mode "[bank:]program" value into `value`. Returns false when the line is malformed (a
// bad character, or a program or bank above 127).
bool readProgramValue(std::string_view text, ProgramValue& value);

// Reads a number in word mode that must be present and within low..high. False: malformed.
bool readNumberInRange(std::string_view text, std::uint32_t low, std::uint32_t high, std::uint32_t& value,
                       std::string_view& rest);

}  // namespace tonex
