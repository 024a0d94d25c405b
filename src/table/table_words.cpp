#include "table/table_words.h"

namespace tonex {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipSpaces(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

}  // namespace

TakenWord takeWord(std::string_view text) {
  text = skipSpaces(text);
  std::size_t end = text.find(' ');
  if (end == std::string_view::npos) end = text.size();
  TakenWord taken;
  taken.word = text.substr(0, end);
  taken.rest = text.substr(end);
  taken.fits = taken.word.size() <= kWordCapacity;
  return taken;
}

bool readNumberText(NumberMode mode, std::string_view text, NumberText& number, std::string_view& rest) {
  number = NumberText{};
  auto append = [&number](char c) {
    // The text is a piece of a line of at most 255 bytes, so it always fits; never write past it.
    if (number.length < number.chars.size() - 1) number.chars[number.length++] = c;
  };
  if (mode == NumberMode::kRest) {
    // Spaces inside the value vanish too, so "1 : 2 0" is read as "1:20".
    for (char c : text) {
      if (c == ' ') continue;
      if (!isDigit(c) && c != ':') return false;
      append(c);
    }
    rest = text.substr(text.size());
    return true;
  }
  if (mode == NumberMode::kAttached && !text.empty() && text.front() == ' ') return false;
  text = skipSpaces(text);
  std::size_t end = 0;
  for (; end < text.size() && text[end] != ' '; ++end) {
    // On this failure rest stays unset and number keeps the digits already taken: "12X" leaves
    // "12".
    if (!isDigit(text[end])) return false;
    append(text[end]);
  }
  rest = text.substr(end);
  return true;
}

std::uint32_t leadingNumberValue(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    // Stopping at the cap keeps value below 65536 before each multiplication, so it reaches 655359
    // at most and cannot overflow 32 bits.
    if (value >= kNumberTooLarge) return kNumberTooLarge;
  }
  return value;
}

BankProgramSplit splitBankProgram(const NumberText& value, std::uint32_t& program, std::uint32_t& bank) {
  std::string_view text = value.view();
  program = 0;
  bank = 0;
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    program = leadingNumberValue(text);
    return BankProgramSplit::kProgramOnly;
  }
  std::string_view behind = text.substr(colon + 1);
  if (behind.empty()) return BankProgramSplit::kNothingToStore;
  program = leadingNumberValue(behind);
  if (colon == 0) return BankProgramSplit::kProgramOnly;
  bank = leadingNumberValue(text.substr(0, colon));
  return BankProgramSplit::kBankAndProgram;
}

bool readNumberInRange(std::string_view text, std::uint32_t low, std::uint32_t high, std::uint32_t& value,
                       std::string_view& rest) {
  NumberText number;
  if (!readNumberText(NumberMode::kWord, text, number, rest) || number.empty()) return false;
  value = leadingNumberValue(number.view());
  return value >= low && value <= high;
}

bool readProgramValue(std::string_view text, ProgramValue& value) {
  value = ProgramValue{};
  NumberText digits;
  std::string_view rest;
  if (!readNumberText(NumberMode::kRest, text, digits, rest)) return false;
  if (digits.empty()) return true;
  std::uint32_t programValue = 0;
  std::uint32_t bankValue = 0;
  BankProgramSplit split = splitBankProgram(digits, programValue, bankValue);
  if (split == BankProgramSplit::kNothingToStore) return true;
  constexpr std::uint32_t kHighestProgramOrBank = 127;
  if (programValue > kHighestProgramOrBank || bankValue > kHighestProgramOrBank) return false;
  value.store = true;
  value.program = static_cast<std::uint8_t>(programValue);
  value.bank = static_cast<std::uint8_t>(bankValue);
  value.hasBank = split == BankProgramSplit::kBankAndProgram;
  return true;
}

}  // namespace tonex
