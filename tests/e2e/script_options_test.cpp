// The options for scripts: --yes answers every question, --version shows the version; neither
// changes what the other arguments mean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/version.h"
#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

// With --yes the run goes as it goes when Y is typed at each question, and reads no key at all.
TEST(ScriptOptions, YesAnswersEveryQuestionAsY) {
  struct Case {
    std::vector<std::string> args;  // --yes is added in front and at the end in turn
    std::string made;               // the file that the answered question lets the run make
  };
  const Case cases[] = {
      {{"/E", "SONG"}, "SONG.LOG"},        // the LOG-only question
      {{"/E", "SONG", "OLD"}, "OLD.RCP"},  // the overwrite question
      {{"/E", "SONG", ".\\SONG"}, ""},     // overwrite, then the same-file refusal
  };
  for (const Case& c : cases) {
    for (bool first : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(c.args) + (first ? " --yes first" : " --yes last"));
      Workspace ws;
      ws.write("SONG.RCP", fixture::Song{}.bytes());
      ws.write("OLD.RCP", std::string("old"));
      RunResult typed = ws.run(c.args, "Y");
      std::string typedMade = c.made.empty() ? "" : ws.read(c.made);
      if (!c.made.empty()) std::filesystem::remove(ws.path() / c.made);
      ws.write("OLD.RCP", std::string("old"));
      std::vector<std::string> args = c.args;
      args.insert(first ? args.begin() : args.end(), "--yes");
      RunResult answered = ws.run(args, "N");  // the N is never read
      EXPECT_EQ(answered.status, typed.status);
      EXPECT_EQ(answered.out, typed.out);
      if (!c.made.empty()) {
        EXPECT_EQ(ws.read(c.made), typedMade);
      }
    }
  }
}

TEST(ScriptOptions, VersionShowsTheVersionAndEndsTheRun) {
  Workspace ws;
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"/E", "SONG", "OUT", "--Version"}}) {
    RunResult result = ws.run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("TONEX ") + kProgramVersion + "\n");
    EXPECT_FALSE(ws.exists("OUT.RCP"));
  }
}

// After "--" the long options are file names like any other argument.
TEST(ScriptOptions, AfterTheEndOfOptionsTheyAreFileNames) {
  Workspace ws;
  ws.write("--YES.RCP", fixture::Song{}.bytes());
  RunResult result = ws.run({"/E", "--", "--yes", "--version"}, "");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(ws.exists("--VERSION.RCP"));
  EXPECT_TRUE(ws.exists("--VERSION.LOG"));
}

}  // namespace
}  // namespace tonex
