// Names a Unix user types and the data installed with the program: absolute paths on the command
// line, the default setup and the ready-made tables found from the program's own directory
// (../share/tonex/), and the line that says why a table does nothing without a CM6 setup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using e2e::track;
using fixture::note;
using fixture::RunResult;
using fixture::sjis;
using fixture::Workspace;

// A song whose header names no setup, with one note on channel 2 (an LA part of partSetup()).
std::vector<std::uint8_t> songBytes(const std::string& setupField = "") {
  fixture::Song song;
  song.setupField = setupField;
  song.tracks[0] = track(1, {fixture::programChange(0), note(60, 48, 40, 100)});
  return song.bytes();
}

// The program's copy sits in <workspace>/prog/, so its installed data folder is
// <workspace>/share/tonex/.
const std::string kData = "share/tonex/";

void writeDataFile(const Workspace& ws, const std::string& name, const std::string& bytes) {
  fs::create_directories((ws.path() / kData / name).parent_path());
  ws.write(kData + name, bytes);
}

std::string tableReadingConsole() { return sjis("テーブルファイルのリード中　"); }

TEST(DataFolder, AbsolutePathsAreNamesForTheSongTheOutputAndEachFileOption) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the workspace's absolute path
  };
  const Case cases[] = {
      {"the song", {"@/song", "OUT"}},
      {"the output", {"SONG", "@/out"}},
      {"/F", {"/F@/tab", "SONG", "OUT"}},
      {"/T", {"/T@/alt", "SONG", "OUT"}},
      {"/I", {"/I@/part", "SONG", "OUT"}},
      {"all of them, options written with -", {"-T@/alt", "-F@/tab", "-I@/part", "@/song", "@/out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", songBytes());
    ws.write("TAB.TBL", std::string("CH 2 5\r\n"));
    ws.write("ALT.CM6", e2e::partSetup().bytes);
    ws.write("PART.PRT", fixture::partDataBytes({note(60, 192, 0, 0), fixture::measureEnd()}));
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      std::size_t at = arg.find('@');
      if (at != std::string::npos) arg.replace(at, 1, ws.path().string());
      args.push_back(arg);
    }
    RunResult result = ws.run(args);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(ws.exists("OUT.RCP"));
    EXPECT_TRUE(ws.exists("OUT.LOG"));
    bool tableRead = false;
    for (const std::string& arg : c.args)
      tableRead = tableRead || arg.starts_with("/F") || arg.starts_with("-F");
    EXPECT_EQ(result.out.find(tableReadingConsole()) != std::string::npos, tableRead);
  }
}

TEST(DataFolder, TheDefaultSetupIsBesideTheProgramOrInTheInstalledDataFolder) {
  const std::vector<std::uint8_t> other = [] {
    fixture::SetupImage setup = e2e::partSetup();
    setup.bytes[141] = 15;  // LA part 1 listens on channel 16: the LOG shows which file was read
    return setup.bytes;
  }();
  struct Case {
    const char* name;
    bool besideProgram;
    bool installed;
    int status;
  };
  const Case cases[] = {
      {"installed only", false, true, 0},
      {"beside the program first", true, true, 0},
      {"nowhere: the open message names the file beside the program", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.write("SONG.RCP", songBytes());
    if (c.besideProgram) ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    if (c.installed) writeDataFile(ws, "TONEX.CM6", fixture::asString(other));
    RunResult result = ws.run({"SONG", "OUT"});
    EXPECT_EQ(result.status, c.status) << result.out;
    if (c.status != 0) {
      std::string beside = (fs::canonical(ws.programPath()).parent_path() / "TONEX.CM6").string();
      EXPECT_NE(result.out.find(formatText(texts::kOpenFailed, beside.c_str())), std::string::npos);
      continue;
    }
    // Part 1's receive channel in the LOG's initial values: 1 from partSetup(), 16 from the other.
    std::string log = ws.read("OUT.LOG");
    EXPECT_NE(log.find(c.besideProgram ? "\r\n 1     1 " : "\r\n 1    16 "), std::string::npos) << log;
  }
}

TEST(DataFolder, ABareTableNameIsLookedForAmongTheInstalledTables) {
  struct Case {
    const char* name;
    std::string option;
    bool inCurrentDirectory;
    bool installed;
    int status;
    bool warned;  // standard error names the tables folder
  };
  const Case cases[] = {
      {"a name on a drive is not searched for", "/FB:MY", false, true, 1, false},
      {"installed only", "/Fmy", false, true, 0, false},
      {"any extension is .TBL there too", "/Fmy.txt", false, true, 0, false},
      {"the current directory first", "/FMY", true, true, 0, false},
      {"nowhere", "/FMY", false, false, 1, true},
      {"a name with a directory is not searched for", "/F./MY", false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", songBytes());
    // The installed table moves channel 2 to 5, the one in the current directory to 6.
    if (c.installed) writeDataFile(ws, "tables/MY.TBL", "CH 2 5\r\n");
    if (c.inCurrentDirectory) ws.write("MY.TBL", std::string("CH 2 6\r\n"));
    RunResult result = ws.run({c.option, "SONG", "OUT"});
    EXPECT_EQ(result.status, c.status) << result.out;
    std::string folder = (fs::canonical(ws.path()) / kData).string() + "tables/";
    std::string expectedErr =
        c.warned ? "tonex: " + sjis("[MY.TBL]はテーブルのフォルダ[") + folder + sjis("]にもありません") + "\n"
                 : "";
    if (c.status != 0) {
      const std::size_t fault = result.out.rfind('\n', result.out.size() - 2);
      EXPECT_EQ(result.err, expectedErr + fixture::faultLine("SONG.RCP", result.out.substr(fault)));
      EXPECT_NE(result.out.find(sjis("がアクセスできません。")), std::string::npos);
      continue;
    }
    EXPECT_EQ(result.err, expectedErr);
    std::uint8_t channelByte = c.inCurrentDirectory ? 5 : 4;
    EXPECT_EQ(e2e::trackOf(ws.read("OUT.RCP"), 1),
              e2e::trackText(track(channelByte, {fixture::programChange(0), note(60, 48, 40, 100)})));
  }
}

// A user's file that exists but cannot be read (no read permission) is the file of the run: its
// message ends the run, and the installed one of that name is not read in its place.
TEST(DataFolder, AFileThatCannotBeReadIsNotReplacedByTheInstalledOne) {
  for (bool table : {false, true}) {
    SCOPED_TRACE(table ? "MY.TBL in the current directory" : "TONEX.CM6 beside the program");
    Workspace ws;
    auto launcher = e2e::unprivilegedLauncher(ws);
    if (!launcher) GTEST_SKIP() << "running as root without /usr/bin/setpriv: no unprivileged user to run as";
    ws.write("SONG.RCP", songBytes());
    writeDataFile(ws, "TONEX.CM6", fixture::asString(e2e::partSetup().bytes));
    writeDataFile(ws, "tables/MY.TBL", "CH 2 5\r\n");
    fs::path unreadable = table ? ws.path() / "MY.TBL" : ws.programPath().parent_path() / "TONEX.CM6";
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    if (table) ws.write("MY.TBL", std::string("CH 2 6\r\n"));
    fs::permissions(unreadable, fs::perms::none);
    RunResult result = ws.runThrough(*launcher, {"--yes", "/FMY", "SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    std::string name = table ? "MY.TBL" : fs::canonical(unreadable).string();
    std::string_view text = table ? texts::kTableNotAccessible : texts::kOpenFailed;
    EXPECT_NE(result.out.find(formatText(text, name.c_str())), std::string::npos) << result.out;
    EXPECT_EQ(result.err, fixture::faultLine("SONG.RCP", formatText(text, name.c_str())));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
  }
}

// An installed table found by its bare name is a file the run reads: an output that leads to it
// ends the run with the same-file message, and the table stays as it was.
TEST(DataFolder, AnInstalledTableLinkedAsAnOutputIsRefused) {
  for (const char* output : {"OUT.LOG", "OUT.RCP"}) {
    SCOPED_TRACE(output);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", songBytes());
    writeDataFile(ws, "tables/MY.TBL", "CH 2 5\r\n");
    fs::create_symlink(fs::path(kData) / "tables/MY.TBL", ws.path() / output);
    RunResult result = ws.run({"--yes", "/FMY", "SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(asLine(texts::kSameFile)), std::string::npos) << result.out;
    EXPECT_EQ(ws.read(kData + "tables/MY.TBL"), "CH 2 5\r\n");
  }
}

TEST(DataFolder, ATableWithoutACm6SetupSaysWhyItsSectionsSelectNothing) {
  const std::string line =
      "tonex: " +
      sjis(
          "ＣＭ６ファイルを読んでいないため、テーブルのCM6SELはどのチャンネルも選びません。"
          "チャンネルを指定する行（CH、IP、IB、CHSEL）だけが効きます") +
      "\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string setupField;
    std::string err;
  };
  const Case cases[] = {
      {"/E", {"/E", "/FTAB", "SONG", "OUT"}, "", line},
      {"a song that names a setup of another kind", {"/FTAB", "SONG", "OUT"}, "SONG.MID", line},
      {"a setup read", {"/FTAB", "SONG", "OUT"}, "", ""},
      {"no table", {"/E", "SONG", "OUT"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", songBytes(c.setupField));
    ws.write("TAB.TBL", std::string("CM6SEL #LA\r\nP 0 1\r\n"));
    RunResult result = ws.run(c.args);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace tonex
