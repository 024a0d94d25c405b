// Which CM6 setup file a run reads, and what it does with the song header's setup field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

std::string programSetupPath(const Workspace& ws) {
  return (std::filesystem::canonical(ws.programPath()).parent_path() / "TONEX.CM6").string();
}

struct Case {
  std::vector<std::string> args;  // the song and output names included
  std::string field;              // the song header's setup field
  std::string missing;            // the path the run looks for and fails to find ("" = program's)
};

// With no setup file anywhere, the open-failure message shows the path that the run built.
TEST(SetupFile, IsLookedForWhereTheSongOrTheCommandLineNamesIt) {
  const std::vector<Case> cases = {
      {{"SONG", "OUT"}, "SONG    .CM6", "SONG.CM6"},
      {{"SONG", "OUT"}, std::string(12, ' '), ""},
      {{"SONG", "OUT"}, std::string(12, '\0'), ""},
      {{"SONG", "OUT"}, "song.cm6", "song.cm6"},
      {{"/TSETUP", "SONG", "OUT"}, "SONG.CM6", "SETUP.CM6"},
      {{"/TSETUP.DAT", "SONG", "OUT"}, "SONG.MID", "SETUP.CM6"},
      {{"/TTONES\\SETUP", "SONG", "OUT"}, "", "TONES\\SETUP.CM6"},
      {{"SONGS\\SONG", "OUT"}, "PIANO.CM6", "SONGS\\PIANO.CM6"},
      {{"SONGS\\SONG", "OUT"}, "..\\UP.CM6", "SONGS\\UP.CM6"},  // only the final name of the header's
      {{"SONGS\\SONG", "OUT"}, "/TMP/X.CM6", "SONGS\\X.CM6"},
      // A relative /T name is taken in the song's directory; an absolute one as it is.
      {{"/TTONES\\SETUP", "SONGS\\SONG", "OUT"}, "", "SONGS\\TONES\\SETUP.CM6"},
      {{"/T/NOWHERE/SETUP", "SONGS\\SONG", "OUT"}, "", "/NOWHERE/SETUP.CM6"},
      {{"/T\\NOWHERE\\SETUP", "SONGS\\SONG", "OUT"}, "", "\\NOWHERE\\SETUP.CM6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " field " + c.field);
    Workspace ws;
    std::filesystem::create_directory(ws.path() / "SONGS");
    fixture::Song song;
    song.setupField = c.field;
    ws.write("SONG.RCP", song.bytes());
    ws.write("SONGS/SONG.RCP", song.bytes());
    ws.write("UP.CM6", e2e::partSetup().bytes);  // beside the song's directory: never read
    RunResult result = ws.run(c.args);
    EXPECT_EQ(result.status, 1);
    std::string path = c.missing.empty() ? programSetupPath(ws) : c.missing;
    EXPECT_EQ(result.out, formatText(texts::kOpenFailed, path.c_str()));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    EXPECT_FALSE(ws.exists("OUT.LOG"));
  }
}

TEST(SetupFile, AnAbsoluteSetupNameIsReadFromWhereItPoints) {
  Workspace ws;
  std::filesystem::create_directory(ws.path() / "SONGS");
  std::filesystem::create_directory(ws.path() / "TONES");
  ws.write("SONGS/SONG.RCP", fixture::Song{}.bytes());
  ws.write("TONES/SETUP.CM6", e2e::partSetup().bytes);
  std::string tones = (std::filesystem::canonical(ws.path()) / "tones" / "setup.dat").string();
  RunResult result = ws.run({"/T" + tones, "SONGS/SONG", "OUT"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(ws.exists("OUT.RCP"));
  EXPECT_TRUE(ws.exists("OUT.LOG"));
}

TEST(SetupFile, IsReadWholeOrNotAtAll) {
  struct SizeCase {
    std::size_t size;
    bool loads;
  };
  for (SizeCase c :
       {SizeCase{22601, true}, SizeCase{22700, true}, SizeCase{22600, false}, SizeCase{0, false}}) {
    SCOPED_TRACE(c.size);
    Workspace ws;
    std::filesystem::create_directory(ws.path() / "SONGS");
    fixture::Song song;
    song.setupField = "Song.Cm6";
    ws.write("SONGS/SONG.RCP", song.bytes());
    std::vector<std::uint8_t> setup = e2e::partSetup().bytes;
    setup.resize(c.size, 0);
    ws.write("SONGS/SONG.CM6", setup);
    RunResult result = ws.run({"SONGS/SONG", "OUT"});
    if (c.loads) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out,
                e2e::finishedConsole(e2e::summaryConsole("SONGS/SONG.RCP", "OUT.RCP", "Song.Cm6")));
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, formatText(texts::kReadFailed, "SONGS/Song.Cm6"));
      EXPECT_FALSE(ws.exists("OUT.RCP"));
    }
  }
}

// The CM-300 gets no setup name in the header; the other targets keep it. A name that is no ".CM6"
// file means the song was not made for a CM-64: no setup file is read at all.
TEST(SetupFile, TheOutputHeaderKeepsTheSetupNameExceptForTheCm300) {
  struct FieldCase {
    std::vector<std::string> options;
    std::string field;
    bool cleared;
  };
  const std::vector<FieldCase> cases = {
      {{}, "SONG.CM6", true},      {{"/3"}, "SONG.CM6", true},       {{"/5"}, "SONG.CM6", false},
      {{"/6"}, "SONG.CM6", false}, {{"/E"}, "SONG.CM6", false},      {{}, "SONG.MID", true},
      {{"/5"}, "SONG.MID", false}, {{"/E", "/3"}, "SONG.MID", true},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " field " + c.field);
    Workspace ws;
    fixture::Song song;
    song.setupField = c.field;
    ws.write("SONG.RCP", song.bytes());
    ws.write("SONG.CM6", e2e::partSetup().bytes);  // no TONEX.CM6: a .MID field reads no setup at all
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"SONG", "OUT"});
    RunResult result = ws.run(args);
    ASSERT_EQ(result.status, 0) << result.out;
    fixture::Song expected = song;
    if (c.cleared) expected.setupField.clear();
    EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
  }
}

}  // namespace
}  // namespace tonex
