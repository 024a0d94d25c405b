// A table that would do nothing says why on standard error, and a T line written as the listing pads
// its timbre gets a hint.
#include <gtest/gtest.h>

#include <string>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

RunResult runWithTable(Workspace& ws, const std::string& table) {
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  ws.write("T.TBL", table);
  return ws.run({"--yes", "/FT", "SONG", "OUT"});
}

std::string warning(std::string_view text, int line, const char* entry) {
  return "tonex: " + formatText(text, "T.TBL", line, entry) + "\n";
}

// Each P, N or T entry before any selection applies to no channel: one warning each, naming its
// line; the run goes on. After a selection the same entries say nothing.
TEST(TableWarnings, AnEntryBeforeAnySelectionSaysItAppliesToNoChannel) {
  Workspace ws;
  RunResult result = runWithTable(ws, "p 29 38\r\n\r\nN 44 46 ; drums\r\nCM6SEL #LA\r\nP 29 38\r\n");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.err, warning(texts::kTableEntryUnselected, 1, "P 29 38") +
                            warning(texts::kTableEntryUnselected, 3, "N 44 46"));
}

// A UTF-8 byte order mark is skipped with a warning, and the first line is read (here it warns).
TEST(TableWarnings, AByteOrderMarkIsSkippedWithAWarning) {
  Workspace ws;
  RunResult result = runWithTable(ws, "\xEF\xBB\xBFP 1 2\r\nCHSEL 1 16\r\n");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.err, "tonex: " + formatText(texts::kTableByteOrderMark, "T.TBL") + "\n" +
                            warning(texts::kTableEntryUnselected, 1, "P 1 2"));
}

// "T A 5 4" (the timbre as the listing pads it) is faulty, and its error line shows "A5"; another
// faulty T line gets no hint.
TEST(TableWarnings, ATimbreWithABlankGetsAHint) {
  const struct {
    const char* line;
    std::string shown;
  } cases[] = {
      {"T A 5 4", formatText(texts::kTableContentBad, "T.TBL", 2, "T A 5 4") +
                      formatText(texts::kTimbreWithoutBlank, "A5")},
      {"T A X 4", formatText(texts::kTableContentBad, "T.TBL", 2, "T A X 4")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Workspace ws;
    RunResult result = runWithTable(ws, std::string("CM6SEL #LA\r\n") + c.line + "\r\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with(c.shown)) << result.out;
    EXPECT_FALSE(ws.exists("OUT.RCP"));
  }
}

}  // namespace
}  // namespace tonex
