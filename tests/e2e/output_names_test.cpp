// What the output names of a run become: a folder takes the input song's name, a name without a
// file part is refused, and an option that is also a path says how it was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

// A folder as the output, as cp takes one: a name ending in a separator, or naming an existing
// directory, puts the song and its LOG there under the input's name.
TEST(OutputNames, AFolderTakesTheInputSongsName) {
  struct Case {
    std::vector<std::string> args;
    std::string made;  // the output song, relative to the workspace
  };
  const Case cases[] = {
      {{"songs/song", "out/"}, "out/SONG"},
      {{"songs/song", "OUT\\"}, "out/SONG"},
      {{"songs/song", "Out"}, "out/SONG"},  // an existing directory, found without regard to case
      {{"songs/song", "."}, "SONG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Workspace ws;
    std::filesystem::create_directory(ws.path() / "out");
    std::filesystem::create_directory(ws.path() / "songs");
    ws.write("songs/SONG.RCP", fixture::Song{}.bytes());
    std::vector<std::string> args = {"--yes", "/E"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = ws.run(args);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(ws.read(c.made + ".RCP"), ws.read("songs/SONG.RCP"));
    EXPECT_TRUE(ws.exists(c.made + ".LOG"));
    EXPECT_FALSE(ws.exists("out/.RCP") || ws.exists(".RCP") || ws.exists(".LOG"));
  }
}

// A name whose file part is empty would be a hidden file: refused before anything is written.
TEST(OutputNames, ANameWithoutAFilePartIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the name the message gives
  };
  const Case cases[] = {
      {{"song", ".rcp"}, ".RCP"},
      {{"song", ".Rcp"}, ".RCP"},
      {{"song", "songs/.RCP"}, "SONGS/.RCP"},
      {{".rcp", "out"}, ".RCP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Workspace ws;
    std::filesystem::create_directory(ws.path() / "songs");
    ws.write("SONG.RCP", fixture::Song{}.bytes());
    ws.write(".rcp", fixture::Song{}.bytes());
    std::vector<std::string> args = {"--yes", "/E"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = ws.run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, formatText(texts::kNoFileNamePart, c.refused.c_str()));
    EXPECT_FALSE(ws.exists(".LOG"));
    EXPECT_FALSE(ws.exists("songs/.RCP"));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
  }
}

// Under the C locale a typed デモ (83 66 83 82) stays デモ: the song is found by its own name on a
// file system that compares names exactly, and the output keeps it (not ェモ, 83 46 83 82).
TEST(OutputNames, ADoubleByteCharacterIsNotUpperCased) {
  Workspace ws;
  const std::string demo = "\x83\x66\x83\x82";
  ws.write(demo + ".RCP", fixture::Song{}.bytes());
  RunResult result = ws.run({"--yes", "/E", demo, demo + "x"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find(demo + ".RCP"), std::string::npos);
  EXPECT_TRUE(ws.exists(demo + "X.RCP"));
  EXPECT_FALSE(ws.exists("\x83\x46\x83\x82X.RCP"));
}

// Two songs whose names differ only in case: the one that the name as typed matches exactly is
// taken, and shown as typed; a name that matches neither exactly takes the rule of today, and so does
// one whose upper-cased name leads to the same file.
TEST(OutputNames, ANameAsTypedTakesTheFileItMatchesExactly) {
  struct Case {
    std::string typed;
    std::string title;  // of the song taken
    std::string shown;  // the input name in the summary
  };
  const Case cases[] =
      {
          {"gslam.rcp", "lower", "gslam.rcp"}, {"gslam", "lower", "gslam.RCP"},
          {"GSLAM", "upper", "GSLAM.RCP"},     {"Gslam", "upper", "GSLAM.RCP"},
          {"Solo", "solo", "SOLO.RCP"},  // the only song of its name: shown upper-cased as always
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Workspace ws;
    fixture::Song lower;
    lower.title = "lower";
    fixture::Song upper;
    upper.title = "upper";
    ws.write("gslam.rcp", lower.bytes());
    ws.write("gslam.RCP", lower.bytes());
    ws.write("GSLAM.RCP", upper.bytes());
    fixture::Song solo;
    solo.title = "solo";
    ws.write("Solo.RCP", solo.bytes());
    RunResult result = ws.run({"--yes", "/E", c.typed, "o1"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find(e2e::summaryConsole(c.shown, "O1.RCP", "", c.title)), std::string::npos)
        << result.out;
  }
}

// "/tmp" is /T with the setup MP, as it always was, but now it says so and how to name the folder.
TEST(OutputNames, AnOptionThatNamesAnExistingPathSaysHowItWasRead) {
  Workspace ws;
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  RunResult result = ws.run({"--yes", "SONG", "/tmp"});
  EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
            "tonex: " + formatText(texts::kReadAsOption, "/tmp", 'T', "/tmp", "/tmp") + "\n");
}

}  // namespace
}  // namespace tonex
