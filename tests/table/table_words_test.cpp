// Words and numbers of a table line.
#include "table/table_words.h"

#include <gtest/gtest.h>

#include <string>

namespace tonex {
namespace {

// Pins down how a table line is taken apart: takeWord splits off a word, readNumberText collects
// the digits of a number, and splitBankProgram turns them into values. The mode sets what counts
// as a number: kWord skips leading blanks and stops at the next one, kAttached must start at once,
// and kRest joins all that remains, so 1 2 7 gives 127, and takes colons too.
TEST(TableWords, ReadNumberText) {
  struct {
    NumberMode mode;
    const char* text;
    bool ok;
    const char* number;
    const char* rest;
  } cases[] = {
      {NumberMode::kWord, "  12 34", true, "12", " 34"}, {NumberMode::kWord, "12", true, "12", ""},
      {NumberMode::kWord, "   ", true, "", ""},          {NumberMode::kWord, "", true, "", ""},
      {NumberMode::kWord, " 1X 2", false, "", ""},       {NumberMode::kWord, " X", false, "", ""},
      {NumberMode::kWord, " 1:2", false, "", ""},        {NumberMode::kAttached, "12 34", true, "12", " 34"},
      {NumberMode::kAttached, "", true, "", ""},         {NumberMode::kAttached, " 12", false, "", ""},
      {NumberMode::kRest, " 1 2 7 ", true, "127", ""},   {NumberMode::kRest, " 1 : 2 ", true, "1:2", ""},
      {NumberMode::kRest, "  ", true, "", ""},           {NumberMode::kRest, " 1 2 X", false, "", ""},
  };
  for (const auto& c : cases) {
    NumberText number;
    std::string_view rest = "untouched";
    bool ok = readNumberText(c.mode, c.text, number, rest);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!ok) continue;
    EXPECT_EQ(number.view(), c.number) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

TEST(TableWords, SplitBankProgram) {
  struct {
    const char* value;
    BankProgramSplit result;
    std::uint32_t program, bank;
  } cases[] = {
      {"17", BankProgramSplit::kProgramOnly, 17, 0},
      {":17", BankProgramSplit::kProgramOnly, 17, 0},
      {":", BankProgramSplit::kNothingToStore, 0, 0},
      {"8:", BankProgramSplit::kNothingToStore, 0, 0},
      {"8:17", BankProgramSplit::kBankAndProgram, 17, 8},
      {"8:17:99", BankProgramSplit::kBankAndProgram, 17, 8},
      {"8::", BankProgramSplit::kBankAndProgram, 0, 8},
      {"::5", BankProgramSplit::kProgramOnly, 0, 0},
      {"99999999", BankProgramSplit::kProgramOnly, kNumberTooLarge, 0},
      {"65536:1", BankProgramSplit::kBankAndProgram, 1, kNumberTooLarge},
      {"65535", BankProgramSplit::kProgramOnly, 65535, 0},
  };
  for (const auto& c : cases) {
    NumberText value;
    std::string_view rest;
    ASSERT_TRUE(readNumberText(NumberMode::kRest, c.value, value, rest));
    std::uint32_t program = 1234;
    std::uint32_t bank = 1234;
    EXPECT_EQ(splitBankProgram(value, program, bank), c.result) << c.value;
    if (c.result == BankProgramSplit::kNothingToStore) continue;
    EXPECT_EQ(program, c.program) << c.value;
    EXPECT_EQ(bank, c.bank) << c.value;
  }
}

TEST(TableWords, TakeWordFitsSeventyNineCharacters) {
  TakenWord taken = takeWord("   IP 3 40");
  EXPECT_EQ(taken.word, "IP");
  // The blank before the rest stays, which kWord accepts but kAttached would refuse.
  EXPECT_EQ(taken.rest, " 3 40");
  EXPECT_TRUE(taken.fits);
  EXPECT_TRUE(takeWord(std::string(79, 'A')).fits);
  EXPECT_FALSE(takeWord(" " + std::string(80, 'A') + " B").fits);
  EXPECT_EQ(takeWord("   ").word, "");
}

}  // namespace
}  // namespace tonex
