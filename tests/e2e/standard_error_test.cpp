// Standard error for what the console leaves unsaid: one "tonex: " line in the user's language, while
// standard output and the status stay those of the same run without the argument that asks for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::sjis;
using fixture::Workspace;

std::string song() { return fixture::asString(fixture::Song{}.bytes()); }

struct Case {
  std::vector<std::string> args;
  std::vector<std::string> plainArgs;  // the same run without what is warned about
  std::string input;
  int status;
  std::string original;  // the line after "tonex: " under the C locale (code page 932)
  std::string english;   // and in English
};

TEST(StandardError, EachCaseHasItsLineAndLeavesStandardOutputAsItWas) {
  const Case cases[] = {
      {{"/X", "/E", "SONG", "OUT"},
       {"/E", "SONG", "OUT"},
       "",
       0,
       "オプション/Xは無視しました",
       "option /X is not known and is passed over"},
      {{"/E", "-4", "SONG", "OUT"},
       {"/E", "SONG", "OUT"},
       "",
       0,
       "オプション-4は無視しました",
       "option -4 is not known and is passed over"},
      {{"/E", "SONG", "FIRST", "out"},
       {"/E", "SONG", "OUT"},
       "",
       0,
       "ファイル名が３つ以上あります。出力ファイルは[OUT]です",
       "more than two file names are given; the output file is [OUT]"},
      {{"--smf", "/E", "SONG"},
       {"/E", "SONG"},
       "y",
       0,
       "出力ファイルがないため、ＭＩＤＩファイルは作りません（--smf）",
       "no MIDI file is written without an output song (--smf)"},
      // An unknown long option is a fault of the command line: nothing is read or written.
      {{"/E", "SONG", "OUT", "--smff"},
       {},
       "",
       1,
       "--smffというオプションはありません",
       "unknown option --smff"},
      {{"--Quiet", "/H"}, {}, "", 1, "--Quietというオプションはありません", "unknown option --Quiet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    for (bool english : {false, true}) {
      const std::vector<std::string> environment = english
                                                       ? std::vector<std::string>{"LC_ALL=C", "LANGUAGE=en"}
                                                       : std::vector<std::string>{"LC_ALL=C"};
      Workspace ws;
      ws.write("SONG.RCP", song());
      RunResult warned = ws.run(c.args, c.input, environment);
      EXPECT_EQ(warned.status, c.status);
      EXPECT_EQ(warned.err, "tonex: " + (english ? c.english : sjis(c.original)) + "\n");
      EXPECT_FALSE(ws.exists("OUT.MID"));
      if (c.status != 0) {
        EXPECT_EQ(warned.out, "");
        EXPECT_FALSE(ws.exists("OUT.LOG"));
        continue;
      }
      Workspace plainWs;
      plainWs.write("SONG.RCP", song());
      RunResult plain = plainWs.run(c.plainArgs, c.input, environment);
      EXPECT_EQ(plain.err, "");
      EXPECT_EQ(warned.out, plain.out);
    }
  }
  // An /H before the unknown option still shows the usage text, without a word on standard error.
  Workspace ws;
  RunResult usage = ws.run({"/H", "--quiet"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.err, "");
}

}  // namespace
}  // namespace tonex
