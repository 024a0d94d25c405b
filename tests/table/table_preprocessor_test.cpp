// #DEFINE, #IFDEF and #ENDIF, and how a line is reduced to its significant text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "table_bench.h"

namespace tonex {
namespace {

using testing::TableBench;

// Runs short lists of table lines through a TableBench, compares the message that comes back with
// the expected one, an empty string standing for success, and then looks at the bench's table for
// what the lines left there. CH and IP entries serve as probes: if one took effect, its line was
// neither skipped nor spoiled by the cleaning. The expected errors name T.TBL, count lines from 1
// and quote the line after cleaning, which is why lower-case input is expected back in capitals.
std::string contentError(int line, const char* text) {
  return formatText(texts::kTableContentBad, "T.TBL", line, text);
}

// Each case: lines, and the channels that end up mapped (CH n 30 is the probe) or the error.
struct BlockCase {
  const char* title;
  std::vector<std::string> lines;
  std::vector<int> mapped;
  std::string error;
};

TEST(TablePreprocessor, Blocks) {
  // Blocks nest even where they are skipped: in the case of a defined block inside a skipped one,
  // the first #ENDIF closes only #IFDEF X, so CH 2 is still skipped and CH 3 is the first to
  // count. Entries in skipped text are not checked, yet an #IFDEF there still needs its name.
  const std::vector<BlockCase> cases = {
      {"a defined symbol", {"#DEFINE X", "#IFDEF X", "CH 1 30", "#ENDIF", "CH 2 30"}, {1, 2}, ""},
      {"an undefined symbol", {"#DEFINE X", "#IFDEF Y", "CH 1 30", "#ENDIF", "CH 2 30"}, {2}, ""},
      {"lower case is upper case", {"#define card05", "#ifdef CARD05", "ch 1 30", "#endif"}, {1}, ""},
      {"a defined block inside a skipped one",
       {"#DEFINE X", "#IFDEF NO", "#IFDEF X", "CH 1 30", "#ENDIF", "CH 2 30", "#ENDIF", "CH 3 30"},
       {3},
       ""},
      {"#DEFINE inside a skipped block defines nothing",
       {"#IFDEF NO", "#DEFINE X", "#ENDIF", "#IFDEF X", "CH 1 30", "#ENDIF"},
       {},
       ""},
      {"words and bad entries inside a skipped block",
       {"CHSEL 1", "#IFDEF NO", "HELLO", "P 999 1", "CH 0 0", "#ENDIF", "CH 2 30"},
       {2},
       ""},
      {"#IFDEF without a name inside a skipped block",
       {"#IFDEF NO", "CH 1 30", "#IFDEF"},
       {},
       contentError(3, "#IFDEF")},
      {"#ENDIF without a block", {"CH 1 30", "#ENDIF"}, {1}, contentError(2, "#ENDIF")},
      {"a block left open", {"#IFDEF NO", "CH 1 30"}, {}, ""},
      {"#DEFINE without a name", {"#DEFINE"}, {}, contentError(1, "#DEFINE")},
      {"the rest of a directive is ignored", {"#DEFINE X Y", "#IFDEF X Z", "CH 1 30", "#ENDIF W"}, {1}, ""},
      {"a name is a whole word", {"#DEFINE XY", "#IFDEF X", "CH 1 30", "#ENDIF"}, {}, ""},
      {"a second #DEFINE of a name takes its own slot",
       {"#DEFINE X", "#DEFINE X", "#IFDEF X", "CH 1 30", "#ENDIF"},
       {1},
       ""},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.title);
    TableBench bench;
    // Lines before a faulty one keep their effect, so a case can expect both an error and a mapped
    // channel.
    EXPECT_EQ(bench.run(c.lines), c.error);
    std::vector<int> mapped;
    for (int channel = 1; channel <= kLastChannel; ++channel) {
      // A channel without a CH entry maps to itself, so channel 30 would show up in each case if
      // it were not left out.
      if (channel != 30 && bench.table->channelMap[channel] == 30) mapped.push_back(channel);
    }
    EXPECT_EQ(mapped, c.mapped);
  }
}

TEST(TablePreprocessor, TwentyOneSymbols) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 21; ++i) lines.push_back("#DEFINE S" + std::to_string(i));
  TableBench bench;
  EXPECT_EQ(bench.run(lines), "");
  EXPECT_EQ(bench.preprocessor.defineCount, 21);
  lines.push_back("#DEFINE S22");
  EXPECT_EQ(TableBench().run(lines), contentError(22, "#DEFINE S22"));
}

TEST(TablePreprocessor, TwentyOneOpenBlocks) {
  std::vector<std::string> lines(21, "#IFDEF NO");
  EXPECT_EQ(TableBench().run(lines), "");
  lines.push_back("#ifdef no");
  EXPECT_EQ(TableBench().run(lines), contentError(22, "#IFDEF NO"));
  // Twenty-one blocks open and closed leave the depth at 0 and nothing skipped.
  std::vector<std::string> balanced(21, "#IFDEF NO");
  balanced.insert(balanced.end(), 21, "#ENDIF");
  balanced.push_back("CH 1 2");
  TableBench bench;
  EXPECT_EQ(bench.run(balanced), "");
  EXPECT_EQ(bench.table->channelMap[1], 2);
  EXPECT_EQ(bench.preprocessor.ifDepth, 0);
}

// Only the stored name is cut to 40 characters; the name after #IFDEF is compared whole. So a
// defined name of 41 characters is not found under its own spelling, but is found under its first
// forty.
TEST(TablePreprocessor, NamesAreStoredAsTheirFirstFortyCharacters) {
  const std::string forty(40, 'N');
  struct {
    std::string defined, tested;
    bool found;
  } cases[] = {
      {forty + "X", forty + "X", false},
      {forty + "X", forty, true},
      {forty, forty, true},
      {std::string(79, 'N'), forty, true},
  };
  for (const auto& c : cases) {
    TableBench bench;
    EXPECT_EQ(bench.run({"#DEFINE " + c.defined, "#IFDEF " + c.tested, "CH 1 2", "#ENDIF"}), "");
    EXPECT_EQ(bench.table->channelMap[1] == 2, c.found) << c.defined << " / " << c.tested;
  }
}

// A word of 80 or more characters does not fit the word buffer: the line is malformed wherever the
// word stands, also when the line would otherwise be ignored.
TEST(TablePreprocessor, WordsOfEightyCharactersAreMalformed) {
  const std::string long80(80, 'W');
  const std::string long79(79, 'W');
  EXPECT_EQ(TableBench().run({"#DEFINE " + long79}), "");
  EXPECT_EQ(TableBench().run({long79}), "");
  for (const std::string& line :
       {"#DEFINE " + long80, "#IFDEF " + long80, "CM6SEL " + long80, long80, long80 + " 1 2"}) {
    EXPECT_EQ(TableBench().run({line}), contentError(1, line.c_str()));
  }
  EXPECT_EQ(TableBench().run({"#IFDEF NO", long80}), contentError(2, long80.c_str()));
}

// CHSEL 1 makes the P entry count, and its value 999 makes it fail, which brings the cleaned line
// back in the message. In the first case the leading blanks and the comment go, the tab becomes
// one blank, and the two blanks before 999 stay.
TEST(TableLine, ErrorEchoesTheCleanedLine) {
  struct {
    std::string line;
    const char* echo;
  } cases[] = {
      {"\t  p\t5  999 ; a comment", "P 5  999"},
      {"p 5 999\t\t", "P 5 999"},                 // trailing blanks go
      {"p\x01 5\r 999\x1f", "P 5 999"},           // control bytes are dropped
      {"p 5 999 \x82\xa0;", "P 5 999 \x82\xa0"},  // double-byte text is kept
      {"p 5 999 \x82", "P 5 999"},                // a lead byte at the end becomes a blank
      {"p 5 999 \x7f hello", "P 5 999   HELLO"},  // the first stray byte becomes a blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableBench().run({"CHSEL 1", c.line}), contentError(2, c.echo)) << c.line;
  }
}

TEST(TableLine, EmptyAndCommentLinesAreSkipped) {
  TableBench bench;
  // The last line follows CHSEL, where stray text would be an error, so a comment left in place
  // would show.
  EXPECT_EQ(bench.run({"", ";", "   ; CH 1 2", "\t\t", "\x01\x02", "ip 3 40 ; strings", "CHSEL 1", "\t;x"}),
            "");
  EXPECT_EQ(bench.table->initialProgram[3], 40);
}

}  // namespace
}  // namespace tonex
