// The program from the outside: the usage text, the faults of the command line and the run, the
// completion and search of the song names and the refusal to convert a song onto itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/file_name.h"
#include "base/format.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

const std::string kUsage = asLine(texts::kUsage);
const std::string kFinalLine = "\n\n";

std::string song() { return fixture::asString(fixture::Song{}.bytes()); }

// Every name in the workspace, so a test can see that a run left nothing behind.
std::set<std::string> entries(const Workspace& ws) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ws.path())) {
    names.insert(std::filesystem::relative(entry.path(), ws.path()).string());
  }
  return names;
}

std::string quoted(const std::vector<std::string>& args) { return ::testing::PrintToString(args); }

struct EndCase {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err = "";   // standard error, before the line that repeats a fault shown on the console
  std::string song = "";  // the song that line names: the input name read before the fault
};

// The line that repeats the fault on standard error (standard output is a file of its own here): the
// song as the run holds it and the fault's first message, which is `out` without the usage text that
// may follow it.
std::string faultLineOf(const EndCase& c) {
  if (c.status == 0 || c.out.empty()) return "";
  std::string shown = c.out;
  if (shown.size() > kUsage.size() && shown.ends_with(kUsage)) shown.resize(shown.size() - kUsage.size());
  return fixture::faultLine(c.song, shown);
}

// Runs each case in a workspace that holds SONG.RCP and checks the exact output, the status,
// standard error and that no file was created or changed.
void expectEnds(const std::vector<EndCase>& cases) {
  for (const EndCase& c : cases) {
    Workspace ws;
    ws.write("SONG.RCP", song());
    std::set<std::string> before = entries(ws);
    RunResult result = ws.run(c.args);
    EXPECT_EQ(result.status, c.status) << quoted(c.args);
    EXPECT_EQ(result.out, c.out) << quoted(c.args);
    EXPECT_EQ(result.err, c.err + faultLineOf(c)) << quoted(c.args);
    EXPECT_EQ(entries(ws), before) << quoted(c.args);
    EXPECT_EQ(ws.read("SONG.RCP"), song()) << quoted(c.args);
  }
}

TEST(RunDriver, ShowsTheUsageTextWithStatusZero) {
  expectEnds({
      {{}, 0, kUsage},
      {{"/H"}, 0, kUsage},
      {{"/h"}, 0, kUsage},
      {{"-?"}, 0, kUsage},
      {{"--help"}, 0, kUsage + std::string(texts::kHelpOptions)},
      {{"SONG", "OUT", "/H"}, 0, kUsage},
      {{"SONG", "/FTABLE", "-?", "/C0"}, 0, kUsage},
      {{"SONG", "OUT", "--help"}, 0, kUsage + std::string(texts::kHelpOptions)},
  });
}

TEST(RunDriver, CommandLineFaultsEndTheRunInArgumentOrder) {
  const std::string card(texts::kBadCardNumber);
  expectEnds({
      {{"/C0", "SONG", "OUT"}, 1, card},
      {{"SONG", "OUT", "/C100"}, 1, card, "", "SONG.RCP"},
      {{"/C-1", "SONG"}, 1, card},
      {{"/F", "SONG"}, 1, asLine(texts::kNoTableFileName)},
      {{"/I", "SONG"}, 1, asLine(texts::kNoPartFileName)},
      {{"-t", "SONG"}, 1, asLine(texts::kNoSetupFileName)},
      {{"/F", "/H"}, 1, asLine(texts::kNoTableFileName)},
      {{"/H", "/F"}, 0, kUsage},
  });
}

TEST(RunDriver, RunFaultsComeBeforeAnyFileIsLookedAt) {
  const std::string noInput = asLine(texts::kNoInputName) + kUsage;
  expectEnds({
      {{"/C3", "SONG", "OUT"}, 1, asLine(texts::kCardWithoutTable), "", "SONG.RCP"},
      {{"/C3"}, 1, asLine(texts::kCardWithoutTable)},
      {{"/FTABLE"}, 1, noInput},
      {{"/C3", "/FTABLE"}, 1, noInput},
      {{"/"}, 1, noInput},
      {{"-"}, 1, noInput},
      {{""}, 1, noInput},
      {{"", "OUT"}, 1, noInput},
      {{"--", "/abs/song", "out"},
       1,
       formatText(texts::kInputNotFound, "/ABS/SONG.RCP"),
       "",
       "/ABS/SONG.RCP"},
      {{"MISSING", "OUT"}, 1, formatText(texts::kInputNotFound, "MISSING.RCP"), "", "MISSING.RCP"},
      {{"\x82\xa0song", "OUT"},
       1,
       formatText(texts::kInputNotFound, "\x82\xA0SONG.RCP"),
       "",
       "\x82\xA0SONG.RCP"},
      {{"B:SONG", "OUT"}, 1, formatText(texts::kInputNotFound, "B:SONG.RCP"), "", "B:SONG.RCP"},
      // The drive test comes with the full path, after the input was found.
      {{"SONG", "b:out"}, 1, formatText(texts::kDriveUnreachable, "B:"), "", "SONG.RCP"},
      {{"SONG", "B:\\DIR\\OUT"}, 1, formatText(texts::kDriveUnreachable, "B:"), "", "SONG.RCP"},
      {{"SONG", "\x83:OUT"},
       1,
       formatText(texts::kDriveUnreachable, "\x83:"),
       "",
       "SONG.RCP"},  // ':' is never a second byte
      // An output in a directory that does not exist: silent on the console, the reason on standard error.
      {{"SONG", "NODIR\\OUT"},
       1,
       "",
       "tonex: " + fixture::sjis("ディレクトリ[NODIR]が使えません：No such file or directory\n")},
      {{"SONG", "SONG.RCP\\OUT"},
       1,
       "",
       "tonex: " + fixture::sjis("ディレクトリ[SONG.RCP]が使えません：Not a directory\n")},
  });
}

TEST(RunDriver, NothingIsFoundOnADrive) {
  // A colon is an ordinary byte in a POSIX name, but a name that begins with a drive names nothing.
  Workspace ws;
  ws.write("SONG.RCP", song());
  ws.write("B:SONG.RCP", song());
  ws.write("B:OUT.RCP", "old");
  RunResult input = ws.run({"B:SONG", "OUT"});
  EXPECT_EQ(input.out, formatText(texts::kInputNotFound, "B:SONG.RCP"));
  EXPECT_EQ(input.status, 1);
  RunResult output = ws.run({"SONG", "B:OUT"}, "Y");
  EXPECT_EQ(output.out, formatText(texts::kDriveUnreachable, "B:"));
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(ws.read("B:OUT.RCP"), "old");
  EXPECT_FALSE(ws.exists("OUT.RCP"));
}

TEST(RunDriver, NamesOfAnyLengthAreShownWhole) {
  std::string longName(3000, 'L');
  expectEnds({{{longName, "OUT"},
               1,
               formatText(texts::kInputNotFound, (longName + ".RCP").c_str()),
               "",
               longName + ".RCP"}});
}

TEST(RunDriver, CompletesTheSongNamesToRcp) {
  Workspace ws;
  ws.write("SONG.DAT", song());  // not the song: whatever extension is given, SONG.RCP is looked for
  RunResult missing = ws.run({"SONG.DAT", "OUT.MID"});
  EXPECT_EQ(missing.out, formatText(texts::kInputNotFound, "SONG.RCP"));
  EXPECT_EQ(missing.status, 1);

  ws.write("SONG.RCP", song());
  ws.write("OUT.RCP", "old");
  RunResult found = ws.run({"/E", "SONG.DAT", "OUT.MID"}, "N");
  EXPECT_EQ(found.out, formatText(texts::kAskOverwrite, "OUT.RCP") + "\n");
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(ws.read("OUT.RCP"), "old");
}

TEST(RunDriver, FindsSongsSpelledInLowerCaseOnDisk) {
  Workspace ws;
  std::filesystem::create_directory(ws.path() / "sub");
  ws.write("sub/song.rcp", song());
  ws.write("Out.Rcp", "old");
  RunResult result = ws.run({"/E", "sub\\song", "out"}, "N");
  EXPECT_EQ(result.out, formatText(texts::kAskOverwrite, "OUT.RCP") + "\n");
  EXPECT_EQ(result.status, 1);
}

TEST(RunDriver, ADirectoryIsNoSong) {
  Workspace ws;
  std::filesystem::create_directory(ws.path() / "SONG.RCP");
  RunResult result = ws.run({"SONG", "OUT"});
  EXPECT_EQ(result.out, formatText(texts::kInputNotFound, "SONG.RCP"));
  EXPECT_EQ(result.status, 1);
}

TEST(RunDriver, RefusesToConvertASongOntoItself) {
  Workspace ws;
  ws.write("SONG.RCP", song());
  std::filesystem::create_directory(ws.path() / "SUB");
  std::filesystem::create_hard_link(ws.path() / "SONG.RCP", ws.path() / "LINK.RCP");
  std::filesystem::create_directory_symlink(ws.path(), ws.path() / "SUB" / "UP");
  const std::string refusal = asLine(texts::kSameFile);
  const std::vector<std::string> outputs = {"SONG",          ".\\SONG", "song.mid",
                                            "SUB\\..\\SONG", "LINK",    "SUB\\UP\\SONG"};
  for (const std::string& output : outputs) {
    RunResult result = ws.run({"/E", "SONG", output}, "Y");
    std::string shown = withExtension(std::string(output), ".RCP");
    for (char& c : shown) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(result.out, formatText(texts::kAskOverwrite, shown.c_str()) + "\n" + refusal) << output;
    EXPECT_EQ(result.status, 1) << output;
  }
  EXPECT_EQ(ws.read("SONG.RCP"), song());
}

TEST(RunDriver, LeavesTheCurrentDirectoryAsItWas) {
  // Making the full path of SUB\SONG.RCP must not move the run into SUB: the output SONG.RCP is
  // then looked for, and later written, beside the program's current directory, not in SUB.
  Workspace ws;
  std::filesystem::create_directory(ws.path() / "SUB");
  ws.write("SUB/SONG.RCP", song());
  RunResult result = ws.run({"/E", "SUB\\SONG", "SONG"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out.find(formatText(texts::kAskOverwrite, "SONG.RCP")), std::string::npos);
  EXPECT_EQ(result.out.find(asLine(texts::kSameFile)), std::string::npos);
  EXPECT_TRUE(result.out.ends_with(kFinalLine));
  EXPECT_EQ(ws.read("SUB/SONG.RCP"), song());
}

TEST(RunDriver, AFinishedRunEndsWithAnEmptyLineAndStatusZero) {
  Workspace ws;
  ws.write("SONG.RCP", song());
  RunResult result = ws.run({"/E", "SONG", "OUT"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(result.out.ends_with(kFinalLine));
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace tonex
