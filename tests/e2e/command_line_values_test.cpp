// Values of the command line that the program reads in a way of its own: the card number, kept as
// its low 8 bits, and an absolute path whose later folders do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "support/fixture.h"

namespace tonex::e2e {
namespace {

using fixture::RunResult;
using fixture::Workspace;

// The card number /Cn as the table sees it: the symbol CARDnn of the number's low 8 bits (1..99);
// a number whose low 8 bits are 0 or above 99 is the card number fault.
TEST(CommandLineValues, TheCardNumberIsItsLowEightBits) {
  struct Case {
    const char* option;
    int channel;  // the channel byte that track 1 gets: 0 from card 1, 1 from 44, 2 from 99, 3 from
                  // any other card; -1: the card number fault
  };
  const std::vector<Case> cases = {
      {"/C1", 0},   {"/C99", 2},  {"/C100", -1}, {"/C128", -1},  {"/C129", -1}, {"/C255", -1}, {"/C256", -1},
      {"/C257", 0}, {"/C300", 1}, {"/C355", 2},  {"/C65537", 0}, {"/C-255", 0}, {"/C5X", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", partSetup().bytes);
    fixture::Song song;
    song.tracks[0] = track(0, {fixture::note(60, 48, 40, 100)});
    ws.write("SONG.RCP", song.bytes());
    // Each card sends channel 1 to a channel of its own.
    ws.write("TAB.TBL",
             "CH 1 4\n#IFDEF CARD01\nCH 1 1\n#ENDIF\n#IFDEF CARD44\nCH 1 2\n#ENDIF\n#IFDEF CARD99\nCH 1 "
             "3\n#ENDIF\n");
    RunResult result = ws.run({"--yes", c.option, "/FTAB", "SONG", "OUT"});
    if (c.channel < 0) {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, std::string(texts::kBadCardNumber));
      EXPECT_FALSE(ws.exists("OUT.RCP"));
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(trackOf(ws.read("OUT.RCP"), 1),
              trackText(track(static_cast<std::uint8_t>(c.channel), {fixture::note(60, 48, 40, 100)})));
  }
}

// An argument that begins with an existing folder is a name, also when a folder further on does not
// exist: the song is not found, an output's folder cannot be used (the folder found on disk keeps
// its own case).
TEST(CommandLineValues, AnAbsolutePathWithAMissingFolderIsAName) {
  Workspace ws;
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  RunResult input = ws.run({"/tmp/no-such-dir/SONG", "OUT"});
  EXPECT_EQ(input.status, 1);
  EXPECT_EQ(input.out, formatText(texts::kInputNotFound, "/TMP/NO-SUCH-DIR/SONG.RCP"));
  EXPECT_EQ(input.err, fixture::faultLine("/TMP/NO-SUCH-DIR/SONG.RCP", input.out));
  RunResult output = ws.run({"--yes", "SONG", "/tmp/no-such-dir/OUT"});
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(
      output.err,
      "tonex: " + fixture::sjis("ディレクトリ[/tmp/NO-SUCH-DIR]が使えません：No such file or directory\n"));
  EXPECT_FALSE(ws.exists("OUT.RCP"));
}

}  // namespace
}  // namespace tonex::e2e
