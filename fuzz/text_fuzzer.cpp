// Fuzzes the text and name helpers on arbitrary bytes: cleanText and cleanedField, splitFileName and
// withExtension, and the table line cleaning with the word and number readers. Besides the
// sanitizers it checks the promises the callers rely on; a broken one aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/clean_text.h"
#include "base/file_name.h"
#include "table/table_line.h"
#include "table/table_words.h"

namespace {

// Calls abort itself instead of assert, so a broken promise still stops the run when NDEBUG is
// defined.
void check(bool promise) {
  if (!promise) std::abort();
}

void checkCleaning(std::string_view input) {
  std::vector<unsigned char> buffer(input.begin(), input.end());
  // cleanText needs a zero in its buffer, and the input may hold none.
  buffer.push_back(0);
  // The length is taken up to the first zero, because the input may hold zeros of its own and
  // cleanText works only on the text before the first one.
  std::size_t before = std::string_view(reinterpret_cast<const char*>(buffer.data())).size();
  tonex::cleanText(buffer);
  std::string_view cleaned(reinterpret_cast<const char*>(buffer.data()));
  check(cleaned.size() <= before);
  check(cleaned.empty() || cleaned.back() != ' ');
  std::string field = tonex::cleanedField(reinterpret_cast<const unsigned char*>(input.data()), input.size());
  check(field.size() <= input.size());
}

void checkNames(std::string_view name) {
  tonex::FileNameParts parts = tonex::splitFileName(name);
  check(parts.drive + parts.directory + parts.baseName + parts.extension == name);
  check(parts.extension.empty() || parts.extension[0] == '.');
  // The new extension starts with a dot and holds no other, so splitting again must return exactly
  // it: "A.B" becomes "A.RCP", a second pass changes nothing, and ".LOG", also four bytes, keeps
  // the length.
  std::string completed = tonex::withExtension(name, ".RCP");
  check(tonex::splitFileName(completed).extension == ".RCP");
  check(tonex::withExtension(completed, ".RCP") == completed);
  check(tonex::withExtension(completed, ".LOG").size() == completed.size());
}

void checkNumbers(std::string_view line) {
  std::uint32_t value = tonex::leadingNumberValue(line);
  check(value <= tonex::kNumberTooLarge);
  for (std::size_t start = 0; start <= line.size(); ++start) {
    std::string_view text = line.substr(start);
    for (auto mode : {tonex::NumberMode::kWord, tonex::NumberMode::kAttached, tonex::NumberMode::kRest}) {
      tonex::NumberText number;
      std::string_view rest;
      if (!tonex::readNumberText(mode, text, number, rest)) continue;
      check(number.length < number.chars.size());
      check(rest.data() >= text.data() && rest.data() + rest.size() == text.data() + text.size());
      if (mode == tonex::NumberMode::kRest && !number.empty()) {
        std::uint32_t program = 0;
        std::uint32_t bank = 0;
        using tonex::BankProgramSplit;
        BankProgramSplit result = tonex::splitBankProgram(number, program, bank);
        check(result == BankProgramSplit::kProgramOnly || result == BankProgramSplit::kBankAndProgram ||
              result == BankProgramSplit::kNothingToStore);
        check(program <= tonex::kNumberTooLarge && bank <= tonex::kNumberTooLarge);
      }
    }
    tonex::ProgramValue program;
    if (tonex::readProgramValue(text, program)) check(program.program <= 127 && program.bank <= 127);
    std::uint32_t inRange = 0;
    std::string_view rest;
    if (tonex::readNumberInRange(text, 1, 32, inRange, rest)) check(inRange >= 1 && inRange <= 32);
    tonex::TakenWord taken = tonex::takeWord(text);
    check(taken.fits == (taken.word.size() <= tonex::kWordCapacity));
    check(taken.word.find(' ') == std::string_view::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  checkCleaning(input);
  checkNames(input);

  tonex::RawLine raw;
  // Input longer than the line buffer is cut to one byte less than its size, so the copy leaves
  // the last byte untouched.
  raw.length = std::min(size, raw.bytes.size() - 1);
  std::copy(data, data + raw.length, raw.bytes.begin());
  tonex::CleanedLine cleaned;
  tonex::cleanTableLine(raw, cleaned);
  std::string_view line = cleaned.view();
  check(line.size() <= 255);
  for (char c : line) check(static_cast<unsigned char>(c) >= 0x20);
  checkNumbers(line);
  return 0;
}
