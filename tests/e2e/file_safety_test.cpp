// A run never destroys, truncates or leaves behind a file, whatever the names, links, file kinds,
// signals and standard streams: the LOG and the output song are never files that the run reads, a
// LOG that cannot be written whole is a fault, an interrupt removes the temporary song, only
// regular files are read, a replaced output keeps its links, owner and mode, and closed standard
// streams are never taken by the files of the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::RunResult;
using fixture::Workspace;

const std::string kOldOutput = "the old output song";

// The files of most runs: the song, the program's setup, a table and part data.
void writeInputs(const Workspace& ws) {
  fixture::Song song;
  song.tracks[0] = e2e::track(0, {fixture::programChange(5), fixture::note(60, 48, 40, 100)});
  ws.write("SONG.RCP", song.bytes());
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("TAB.TBL", "CH 1 2\n");
  ws.write("PART.PRT", fixture::partDataBytes({fixture::measureEnd()}));
  ws.write("SET.CM6", e2e::partSetup().bytes);
}

// The console of the same run over plain files, up to where the song pre-scan begins.
std::string consoleBeforeWriting(const std::vector<std::string>& args, bool outputExists) {
  Workspace plain;
  writeInputs(plain);
  if (outputExists) plain.write("OUT.RCP", kOldOutput);
  RunResult result = plain.run(args, "y");
  std::size_t end = result.out.find(texts::kPrescanStart);
  EXPECT_NE(end, std::string::npos) << result.out;
  return result.out.substr(0, end);
}

void hardLink(const Workspace& ws, const std::string& existing, const std::string& name) {
  fs::create_hard_link(ws.path() / existing, ws.path() / name);
}
void softLink(const Workspace& ws, const std::string& target, const std::string& name) {
  fs::create_symlink(target, ws.path() / name);
}

TEST(FileSafety, TheLogAndTheOutputAreNeverFilesThatTheRunReads) {
  struct Case {
    const char* title;
    std::vector<std::string> args;
    std::function<void(const Workspace&)> link;
    bool outputExists;  // the overwrite question is asked (and answered Y)
  };
  const std::vector<Case> cases = {
      {"LOG linked to the song",
       {"SONG", "OUT"},
       [](auto& ws) { softLink(ws, "SONG.RCP", "OUT.LOG"); },
       false},
      {"LOG-only LOG, a hard link of the song",
       {"SONG"},
       [](auto& ws) { hardLink(ws, "SONG.RCP", "SONG.LOG"); },
       false},
      {"LOG, a hard link of the setup",
       {"SONG", "OUT"},
       [](auto& ws) { hardLink(ws, "prog/TONEX.CM6", "OUT.LOG"); },
       false},
      {"LOG linked to the /T setup",
       {"/TSET", "SONG", "OUT"},
       [](auto& ws) { softLink(ws, "SET.CM6", "OUT.LOG"); },
       false},
      {"LOG linked to the table",
       {"/FTAB", "SONG", "OUT"},
       [](auto& ws) { softLink(ws, "TAB.TBL", "OUT.LOG"); },
       false},
      {"LOG, a hard link of the part data",
       {"/IPART", "SONG", "OUT"},
       [](auto& ws) { hardLink(ws, "PART.PRT", "OUT.LOG"); },
       false},
      {"output linked to the setup",
       {"SONG", "OUT"},
       [](auto& ws) { softLink(ws, "prog/TONEX.CM6", "OUT.RCP"); },
       true},
      {"output, a hard link of the table",
       {"/FTAB", "SONG", "OUT"},
       [](auto& ws) { hardLink(ws, "TAB.TBL", "OUT.RCP"); },
       true},
      {"output linked to the part data",
       {"/IPART", "SONG", "OUT"},
       [](auto& ws) { softLink(ws, "PART.PRT", "OUT.RCP"); },
       true},
      {"LOG, a dangling link to the output",
       {"SONG", "OUT"},
       [](auto& ws) { softLink(ws, "OUT.RCP", "OUT.LOG"); },
       false},
      {"output, a dangling link to the LOG through another directory",
       {"SONG", "OUT"},
       [](auto& ws) {
         fs::create_directory(ws.path() / "SUB");
         softLink(ws, "SUB/../OUT.LOG", "OUT.RCP");
       },
       false},
      {"MIDI file, a dangling link to the output",
       {"--smf", "SONG", "OUT"},
       [](auto& ws) { softLink(ws, "OUT.RCP", "OUT.MID"); },
       false},
      {"LOG, a dangling link to the MIDI file",
       {"--smf", "SONG", "OUT"},
       [](auto& ws) { softLink(ws, "OUT.MID", "OUT.LOG"); },
       false},
      {"output and LOG, one file",
       {"SONG", "OUT"},
       [](auto& ws) {
         ws.write("OUT.RCP", kOldOutput);
         hardLink(ws, "OUT.RCP", "OUT.LOG");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    writeInputs(ws);
    c.link(ws);
    auto before = e2e::snapshot(ws);
    RunResult result = ws.run(c.args, "y");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, consoleBeforeWriting(c.args, c.outputExists) + asLine(texts::kSameFile));
    EXPECT_EQ(e2e::snapshot(ws), before);
  }
}

// An output that is no regular file of a real file system, nor a new name in a folder of one, is
// refused before any file is made (the LOG included), whatever the links that lead there: also the
// kernel's own links, whose text names no file (/proc/self/ns/net).
TEST(FileSafety, AnOutputThatIsNoRealFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* output;  // made a link to `leadsTo`
    const char* leadsTo;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string logRefused = formatText(texts::kLogNotCreated, "OUT.LOG");
  const std::vector<Case> cases = {
      {"OUT.LOG", "/dev/full", {"SONG", "OUT"}, logRefused},
      {"OUT.LOG", "/proc/self/ns/net", {"SONG", "OUT"}, logRefused},
      {"OUT.RCP", "/proc/self/ns/net", {"SONG", "OUT"}, formatText(texts::kOpenFailed, "OUT.RCP")},
      {"OUT.RCP", "/proc/tonex-new-name", {"SONG", "OUT"}, formatText(texts::kOpenFailed, "OUT.RCP")},
      {"OUT.MID", "/proc/self/ns/net", {"--smf", "SONG", "OUT"}, formatText(texts::kOpenFailed, "OUT.MID")},
  };
  for (const Case& c : cases) {
    for (bool outputExists : {false, true}) {
      if (outputExists && std::string(c.output) == "OUT.RCP") continue;
      SCOPED_TRACE(std::string(c.output) + " -> " + c.leadsTo + (outputExists ? ", over an old output" : ""));
      Workspace ws;
      writeInputs(ws);
      if (outputExists) ws.write("OUT.RCP", kOldOutput);
      softLink(ws, c.leadsTo, c.output);
      auto before = e2e::snapshot(ws);
      RunResult result = ws.run(c.args, "y");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, consoleBeforeWriting(c.args, outputExists) + c.message);
      EXPECT_EQ(e2e::snapshot(ws), before);
    }
  }
}

// A run that fails after its LOG was begun (here: a MIDI file whose timing cannot be known) keeps an
// old LOG exactly as it was, byte for byte, and leaves its LOG where there was none.
TEST(FileSafety, AFailedRunKeepsAnOldLogAndLeavesItsOwnWhereThereWasNone) {
  Workspace plain;
  writeInputs(plain);
  ASSERT_EQ(plain.run({"SONG", "OUT"}).status, 0);
  const std::string wholeLog = plain.read("OUT.LOG");
  for (bool logExists : {true, false}) {
    SCOPED_TRACE(logExists ? "an old LOG" : "no LOG");
    Workspace ws;
    writeInputs(ws);
    ws.write("OUT.RCP", kOldOutput);
    if (logExists) ws.write("OUT.LOG", "the old LOG\r\n");
    auto before = e2e::snapshot(ws);
    RunResult result = ws.run({"--yes", "--smf", "SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find(formatText(texts::kSmfTimingUnknown, "SONG.RCP")), std::string::npos);
    auto after = e2e::snapshot(ws);
    if (!logExists) {
      EXPECT_EQ(after["OUT.LOG"], wholeLog);  // the fault came after the last line
      after.erase("OUT.LOG");
    }
    EXPECT_EQ(after, before);
  }
}

// A file size limit below the song's size: the write of the temporary song fails (SIGXFSZ is
// ignored, never a silent death), the temporary file is removed and the run ends with the write
// message. An output that is written in place (a hard link) is checked against the limit before it
// is touched, with the same message.
TEST(FileSafety, AFileSizeLimitGivesTheWriteMessageAndLeavesTheOldOutputAsItWas) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is needed to limit the file size";
  fixture::Song song;
  for (int i = 0; i < 1500; ++i) song.tracks[0].events.push_back(fixture::note(60, 1, 1, 100));
  struct Case {
    const char* title;
    std::function<void(const Workspace&)> prepare;
  } cases[] = {
      {"a new output", [](auto&) {}},
      {"an existing output", [](auto& ws) { ws.write("OUT.RCP", kOldOutput); }},
      {"an output with two names",
       [](auto& ws) {
         ws.write("OUT.RCP", kOldOutput);
         hardLink(ws, "OUT.RCP", "SECOND.RCP");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", song.bytes());
    c.prepare(ws);
    auto before = e2e::snapshot(ws);
    // Room for the LOG of an empty song (the notes are not listed), not for the song of 7,000 bytes.
    RunResult result = ws.runThrough({"/usr/bin/prlimit", "--fsize=5000"}, {"SONG", "OUT"}, "y");
    EXPECT_EQ(result.status, 1) << result.out;
    std::string message = formatText(texts::kWriteFailed, "OUT.RCP");
    ASSERT_GE(result.out.size(), message.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - message.size()), message);
    before.erase("OUT.LOG");  // the LOG was written whole
    auto after = e2e::snapshot(ws);
    after.erase("OUT.LOG");
    EXPECT_EQ(after, before);
  }
}

TEST(FileSafety, OnlyRegularFilesAreReadAndNoneBlocksTheRun) {
  struct Case {
    const char* title;
    std::vector<std::string> args;
    const char* special;  // made a FIFO, or a link to a device
    std::string message;  // after the console of the run up to the file
    bool tableRead;
  } cases[] = {
      {"a FIFO as the song",
       {"PIPE", "OUT"},
       "PIPE.RCP",
       formatText(texts::kInputNotFound, "PIPE.RCP"),
       false},
      {"a FIFO as the setup",
       {"/TPIPE", "SONG", "OUT"},
       "PIPE.CM6",
       formatText(texts::kOpenFailed, "PIPE.CM6"),
       false},
      {"a device as the setup",
       {"/TZERO", "SONG", "OUT"},
       "ZERO.CM6",
       formatText(texts::kOpenFailed, "ZERO.CM6"),
       false},
      {"a FIFO as the part data",
       {"/IPIPE", "SONG", "OUT"},
       "PIPE.PRT",
       formatText(texts::kOpenFailed, "PIPE.PRT"),
       false},
      {"a FIFO as the table",
       {"/FPIPE", "SONG", "OUT"},
       "PIPE.TBL",
       formatText(texts::kTableNotAccessible, "PIPE.TBL"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    writeInputs(ws);
    std::string special = c.special;
    if (special.rfind("ZERO", 0) == 0) {
      softLink(ws, "/dev/zero", special);
    } else {
      ASSERT_EQ(::mkfifo((ws.path() / special).c_str(), 0666), 0);
    }
    auto before = e2e::snapshot(ws);
    RunResult result = ws.run(c.args);
    EXPECT_EQ(result.status, 1);
    std::string expected = c.message;
    if (c.tableRead) expected = consoleBeforeWriting({"SONG", "OUT"}, false) + expected;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(e2e::snapshot(ws), before);
  }
}

// With standard input and output closed, the song and the LOG would take their numbers, and the
// console text would go into the LOG once it filled the console's buffer while the LOG was open.
// The names are made just long enough for the console's text before the pre-scan to fit that
// buffer of 4,096 bytes, so that the progress after it makes it overflow.
TEST(FileSafety, ClosedStandardStreamsAreNotTakenByTheFilesOfTheRun) {
  auto prepare = [](const Workspace& ws, std::size_t lastLength) {
    std::string directory;
    for (int i = 0; i < 9; ++i) directory += std::string(200, 'A') + "/";
    directory += std::string(lastLength, 'B');
    fs::create_directories(ws.path() / directory);
    writeInputs(ws);
    ws.write(directory + "/SONG.RCP", ws.read("SONG.RCP"));
    std::replace(directory.begin(), directory.end(), '/', '\\');
    return directory;
  };
  Workspace probe;
  std::string shortName = prepare(probe, 1);
  std::size_t before = probe.run({shortName + "\\SONG", shortName + "\\OUT"}).out.find(texts::kPrescanStart);
  // Each character more in the directory's name is two more in the console (the song and the output).
  ASSERT_LT(before, 4096u - 16);
  std::size_t lastLength = 1 + (4096 - 16 - before) / 2;
  ASSERT_LE(lastLength, 255u);

  Workspace plain;
  Workspace closed;
  std::string directory = prepare(plain, lastLength);
  prepare(closed, lastLength);
  std::vector<std::string> args = {directory + "\\SONG", directory + "\\OUT"};
  ASSERT_EQ(plain.run(args).status, 0);
  RunResult result = closed.runThrough({"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&-"}, args);
  EXPECT_EQ(result.status, 0);
  std::replace(directory.begin(), directory.end(), '\\', '/');
  EXPECT_EQ(closed.read(directory + "/OUT.LOG"), plain.read(directory + "/OUT.LOG"));
  EXPECT_EQ(closed.read(directory + "/OUT.RCP"), plain.read(directory + "/OUT.RCP"));
}

// A console whose reader has gone (a pipe closed at its reading end) loses its text, and that is
// all: the run still finishes, with its song and LOG, and leaves no temporary file.
TEST(FileSafety, AConsoleThatNobodyReadsEndsNoRunEarly) {
  if (::access("/usr/bin/perl", X_OK) != 0) GTEST_SKIP() << "perl makes the pipe without a reader";
  Workspace plain;
  Workspace unread;
  writeInputs(plain);
  writeInputs(unread);
  ASSERT_EQ(plain.run({"SONG", "OUT"}).status, 0);
  RunResult result = unread.runThrough(
      {"/usr/bin/perl", "-e",
       "pipe(my $r, my $w) or die; close $r; open(STDOUT, '>&', $w) or die; exec {$ARGV[0]} @ARGV"},
      {"SONG", "OUT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(unread.read("OUT.RCP"), plain.read("OUT.RCP"));
  EXPECT_EQ(unread.read("OUT.LOG"), plain.read("OUT.LOG"));
  EXPECT_EQ(e2e::snapshot(unread), e2e::snapshot(plain));
}

// The converted song of the plain run, to compare the replaced outputs with.
std::string convertedSong() {
  Workspace plain;
  writeInputs(plain);
  EXPECT_EQ(plain.run({"SONG", "NEW"}).status, 0);
  return plain.read("NEW.RCP");
}

unsigned modeOf(const Workspace& ws, const std::string& name) {
  struct stat info {};
  ::stat((ws.path() / name).c_str(), &info);
  return info.st_mode & 07777;
}

TEST(FileSafety, AReplacedOutputKeepsItsLinksAndMode) {
  const std::string song = convertedSong();
  Workspace ws;
  writeInputs(ws);
  fs::create_directory(ws.path() / "KEPT");
  ws.write("KEPT/REAL.RCP", kOldOutput);
  softLink(ws, "KEPT/REAL.RCP", "OUT.RCP");
  ws.write("TWO.RCP", kOldOutput);
  hardLink(ws, "TWO.RCP", "KEPT/OTHER.RCP");
  ws.write("MODE.RCP", kOldOutput);
  ::chmod((ws.path() / "MODE.RCP").c_str(), 0604);
  for (const char* output : {"OUT", "TWO", "MODE"}) {
    ASSERT_EQ(ws.run({"SONG", output}, "y").status, 0) << output;
  }
  EXPECT_TRUE(fs::is_symlink(ws.path() / "OUT.RCP"));
  EXPECT_EQ(ws.read("KEPT/REAL.RCP"), song);
  EXPECT_EQ(ws.read("TWO.RCP"), song);
  EXPECT_EQ(ws.read("KEPT/OTHER.RCP"), song);
  EXPECT_EQ(modeOf(ws, "MODE.RCP"), 0604u);
  EXPECT_EQ(ws.read("MODE.RCP"), song);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
}

// Run as a user who may write the old files but not the directory (written in place), may create
// files in a directory but not give them to the old file's owner (written in place, owner kept),
// or may enter a directory but not list it (the song is found and made there); and as the owner of
// files with the set-ID bits, which the writes clear and the owner may set again.
TEST(FileSafety, AnUnprivilegedUserNeedsOnlyWhatAPlainOpenNeeds) {
  const std::string song = convertedSong();
  Workspace ws;
  auto launcher = e2e::unprivilegedLauncher(ws);
  if (!launcher) GTEST_SKIP() << "running as root without setpriv: no unprivileged user to run as";
  writeInputs(ws);
  for (const char* dir : {"LOCKED", "SHARED", "HIDDEN"}) fs::create_directory(ws.path() / dir);
  for (const char* name : {"LOCKED/SONG.RCP", "HIDDEN/SONG.RCP"}) ws.write(name, ws.read("SONG.RCP"));
  for (const char* name : {"LOCKED/OUT.RCP", "LOCKED/OUT.LOG", "SHARED/OUT.RCP"}) {
    ws.write(name, kOldOutput);
    fs::permissions(ws.path() / name, fs::perms(0666));
  }
  fs::permissions(ws.path() / "LOCKED", fs::perms(0555));
  fs::permissions(ws.path() / "SHARED", fs::perms(0777));
  fs::permissions(ws.path() / "HIDDEN", fs::perms(0333));
  bool otherOwner = ::geteuid() == 0;  // as root, the old files belong to another user than the run's
  // The user's own files with the set-ID bits, one with a second name (written in place), one
  // without (replaced): the writes clear the bits, and they are set again.
  for (const char* name : {"MINE", "ALONE"}) {
    std::string file = std::string("SHARED/") + name + ".RCP";
    ws.write(file, kOldOutput);
    if (std::string(name) == "MINE") hardLink(ws, file, "SHARED/MINE2.RCP");
    if (otherOwner) {
      ASSERT_EQ(::chown((ws.path() / file).c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((ws.path() / file).c_str(), 06666), 0);
    RunResult mine = ws.runThrough(*launcher, {"SONG", std::string("SHARED\\") + name}, "y");
    EXPECT_EQ(mine.status, 0) << name << ": " << mine.out;
    EXPECT_EQ(ws.read(file), song) << name;
    EXPECT_EQ(modeOf(ws, file), 06666u) << name;
  }
  EXPECT_EQ(ws.read("SHARED/MINE2.RCP"), song);

  for (const char* dir : {"LOCKED", "SHARED", "HIDDEN"}) {
    std::string prefix = std::string(dir) + "\\";
    std::string input = std::string(dir) == "SHARED" ? "SONG" : prefix + "SONG";
    RunResult result = ws.runThrough(*launcher, {input, prefix + "OUT"}, "y");
    EXPECT_EQ(result.status, 0) << dir << ": " << result.out;
    fs::permissions(ws.path() / dir, fs::perms(0755));  // to look inside
    EXPECT_EQ(ws.read(std::string(dir) + "/OUT.RCP"), song) << dir;
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty()) << dir;
  }
  for (const char* name : {"LOCKED/OUT.RCP", "SHARED/OUT.RCP"}) {
    struct stat info {};
    ::stat((ws.path() / name).c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0666u) << name;
    if (otherOwner) {
      EXPECT_EQ(info.st_uid, 0u) << name;
    }
  }
  struct stat made {};
  ::stat((ws.path() / "HIDDEN" / "OUT.RCP").c_str(), &made);
  EXPECT_EQ(made.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());  // the run was the other user's
}

// Modes where only the group or the others may write: such a file is not read-only, since someone
// may write it, so a user whom the system lets write it gets the new file with its mode kept, and its
// owner, whom the system does not let, gets the open message (for the LOG its "could not be
// created") and every old file as it was.
TEST(FileSafety, AFileOnlyItsGroupOrOthersMayWriteIsNotReadOnly) {
  const std::string song = convertedSong();
  Workspace ws;
  auto launcher = e2e::unprivilegedLauncher(ws);
  if (!launcher) GTEST_SKIP() << "running as root without setpriv: no unprivileged user to run as";
  writeInputs(ws);
  fs::create_directory(ws.path() / "SHARED");
  fs::permissions(ws.path() / "SHARED", fs::perms(0777));
  const bool root = ::geteuid() == 0;
  // As root the run's user is 65534, and the files are given to it; otherwise they are its own.
  auto oldFile = [&](const std::string& name, unsigned mode, bool runnersOwn) {
    ws.write(name, kOldOutput);
    if (root && runnersOwn) {
      ASSERT_EQ(::chown((ws.path() / name).c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((ws.path() / name).c_str(), mode), 0);
  };
  auto endsWith = [](const std::string& out, const std::string& message) {
    return out.size() >= message.size() &&
           out.compare(out.size() - message.size(), message.size(), message) == 0;
  };
  for (unsigned mode : {0420u, 0402u, 0460u, 0406u}) {
    SCOPED_TRACE(mode);
    oldFile("SHARED/OWN.RCP", mode, true);
    RunResult own = ws.runThrough(*launcher, {"SONG", "SHARED\\OWN"}, "y");
    EXPECT_EQ(own.status, 1);
    EXPECT_TRUE(endsWith(own.out, formatText(texts::kOpenFailed, "SHARED\\OWN.RCP"))) << own.out;
    EXPECT_EQ(ws.read("SHARED/OWN.RCP"), kOldOutput);
    EXPECT_FALSE(ws.exists("SHARED/OWN.LOG"));

    oldFile("SHARED/LOGGED.LOG", mode, true);
    RunResult logged = ws.runThrough(*launcher, {"SONG", "SHARED\\LOGGED"}, "y");
    EXPECT_EQ(logged.status, 1);
    EXPECT_TRUE(endsWith(logged.out, formatText(texts::kLogNotCreated, "SHARED\\LOGGED.LOG"))) << logged.out;
    EXPECT_EQ(ws.read("SHARED/LOGGED.LOG"), kOldOutput);
    EXPECT_FALSE(ws.exists("SHARED/LOGGED.RCP"));
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
    if (!root) continue;

    // Root's file, for user 65534: written when the others may write it.
    oldFile("SHARED/ROOTS.RCP", mode, false);
    RunResult other = ws.runThrough(*launcher, {"SONG", "SHARED\\ROOTS"}, "y");
    const bool othersMayWrite = (mode & 02) != 0;
    EXPECT_EQ(other.status, othersMayWrite ? 0 : 1) << other.out;
    EXPECT_EQ(ws.read("SHARED/ROOTS.RCP"), othersMayWrite ? song : kOldOutput);
    // And root, whom the system lets write any of them.
    for (const char* name : {"OWN", "ROOTS"}) {
      oldFile(std::string("SHARED/") + name + ".RCP", mode, std::string(name) == "OWN");
      RunResult byRoot = ws.run({"SONG", std::string("SHARED\\") + name}, "y");
      EXPECT_EQ(byRoot.status, 0) << name << ": " << byRoot.out;
      EXPECT_EQ(ws.read(std::string("SHARED/") + name + ".RCP"), song) << name;
      EXPECT_EQ(modeOf(ws, std::string("SHARED/") + name + ".RCP"), mode) << name;
    }
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
    for (const char* name : {"SHARED/OWN.LOG", "SHARED/ROOTS.LOG", "SHARED/ROOTS.RCP"})
      fs::remove(ws.path() / name);
  }
}

}  // namespace
}  // namespace tonex
