// Every fault of a conversion: its message and status, and no output song left behind; an output
// song that existed before the run is left exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using e2e::track;
using fixture::RunResult;
using fixture::Workspace;

const std::string kOldOutput = "the old output song";

// Works on its own copy, so the caller's song stays intact for the next case. The offset must lie
// inside the bytes.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  bytes[offset] = value;
  return bytes;
}
// Keeps the first size bytes, as if the file ended there; a size above the present one would
// append zeros instead.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Track numbers count from 1 as on the console, so number 3 fills tracks[2]; 0 is not a valid
// number here.
fixture::Song songWithTrack(int number, fixture::Track t) {
  fixture::Song song;
  song.tracks[static_cast<std::size_t>(number - 1)] = std::move(t);
  return song;
}

// A track of 16372 events and no end of track (a size of 65532): converted, the end-of-track event
// would take it past 65488 bytes.
fixture::Track fullTrack() {
  fixture::Track t;
  // Four bytes per event make 16372 * 4 = 65488 bytes of events; the track header's 44 bytes bring
  // the size to 65532.
  for (int i = 0; i < 16372; ++i) t.raw.insert(t.raw.end(), {0xEB, 0, 7, 100});
  return t;
}

// One damaged song and the exact console output expected for it when no output song exists yet.
struct Case {
  const char* name;
  std::vector<std::uint8_t> song;
  std::string console;  // what the job shows before the fault, and the fault's message
};

TEST(ConversionFaults, EndTheRunWithTheirMessageAndLeaveNoOutputSong) {
  using e2e::convertConsole;
  using e2e::prescanConsole;
  const std::vector<std::uint8_t> good = fixture::Song{}.bytes();
  const std::string readFailed = formatText(texts::kReadFailed, "SONG.RCP");
  fixture::Track tooSmall;
  tooSmall.sizeOverride = 44;
  fixture::Track belowHeader;
  belowHeader.sizeOverride = 10;
  const std::string summary = e2e::songSummary();
  const std::string firstTracks = summary + std::string(texts::kPrescanStart) + " 1  2  3 ";
  const std::vector<Case> cases = {
      {"a song shorter than its header", cut(good, 1413), readFailed},
      {"a signature byte differs", withByte(good, 31, 1), formatText(texts::kNotRcpFile, "SONG.RCP")},
      {"a signature letter differs", withByte(good, 0, 'r'), formatText(texts::kNotRcpFile, "SONG.RCP")},
      {"a track count of 20", withByte(good, 0x1E6, 20),
       formatText(texts::kUnsupportedTrackCount, "SONG.RCP", 20)},
      {"a track count of 36 in a song of 18 tracks", withByte(good, 0x1E6, 36),
       summary + prescanConsole(18) + formatText(texts::kTrackNumber, 19) + readFailed},
      {"a track of size 44", songWithTrack(3, tooSmall).bytes(), firstTracks + readFailed},
      {"a track size below 44", songWithTrack(3, belowHeader).bytes(), firstTracks + readFailed},
      {"a song cut short in its last track", cut(good, good.size() - 1),
       summary + prescanConsole() + readFailed},
      {"a song cut short in a track header", cut(good, 1414 + 48 * 17 + 20),
       summary + prescanConsole() + readFailed},
      {"a track that grows too large", songWithTrack(1, fullTrack()).bytes(),
       summary + prescanConsole() + std::string(texts::kConvertStart) + " 1 " +
           asLine(texts::kTrackTooLarge)},
  };
  for (const Case& c : cases) {
    for (bool outputExists : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (outputExists ? ", over an existing output" : ""));
      Workspace ws;
      ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
      ws.write("SONG.RCP", c.song);
      std::string console = c.console;
      if (outputExists) {
        ws.write("OUT.RCP", kOldOutput);
        console = formatText(texts::kAskOverwrite, "OUT.RCP") + "\n" + console;
      }
      RunResult result = ws.run({"SONG", "OUT"}, "y");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, console);
      if (outputExists) {
        EXPECT_EQ(ws.read("OUT.RCP"), kOldOutput);
      } else {
        EXPECT_FALSE(ws.exists("OUT.RCP"));
      }
      std::size_t files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(ws.path())) {
        files += entry.path().filename() != "prog";
      }
      // The song, the LOG when it was made, the old output: no temporary file is left.
      EXPECT_LE(files, 3u - (outputExists ? 0 : 1));
    }
  }
}

// Track 1 converts and logs its program change, then track 2 grows too large. The LOG must hold
// both section heads and the PROGRAM line, although the output song is gone.
TEST(ConversionFaults, TheLogKeepsWhatWasWrittenBeforeAFault) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  fixture::Song song = songWithTrack(2, fullTrack());
  song.tracks[0] = track(0, {fixture::programChange(3)});
  ws.write("SONG.RCP", song.bytes());
  RunResult result = ws.run({"SONG", "OUT"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ws.read("OUT.LOG"),
            e2e::partSetupLog({e2e::sectionHead(1, 'M', 1, "") + "   1 M 1 PROGRAM    3         \n",
                               e2e::sectionHead(2, 'M', 1, "")},
                              "SONG.RCP", "OUT.RCP", ""));
  EXPECT_FALSE(ws.exists("OUT.RCP"));
}

TEST(ConversionFaults, AnOutputThatCannotBeWrittenIsRefusedWhenItWouldBeOpened) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  ws.write("OUT.RCP", kOldOutput);
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0444);
  RunResult result = ws.run({"SONG", "OUT"}, "y");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, formatText(texts::kAskOverwrite, "OUT.RCP") + "\n" + e2e::songSummary() +
                            formatText(texts::kOpenFailed, "OUT.RCP"));
  // Standard error gives the system's reason, then the fault once more (standard output is a file).
  EXPECT_EQ(result.err, "tonex: " + formatText(texts::kOutputRefused, "OUT.RCP", "Permission denied") + "\n" +
                            fixture::faultLine("SONG.RCP", formatText(texts::kOpenFailed, "OUT.RCP")));
  EXPECT_EQ(ws.read("OUT.RCP"), kOldOutput);
  EXPECT_FALSE(ws.exists("OUT.LOG"));
}

// A directory of the LOG's name, or a read-only LOG (no write permission: refused also for a user
// whom the system would let write it), cannot be created.
TEST(ConversionFaults, ALogThatCannotBeCreatedEndsTheRun) {
  for (bool readOnlyFile : {false, true}) {
    SCOPED_TRACE(readOnlyFile ? "a read-only LOG" : "a directory");
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("SONG.RCP", fixture::Song{}.bytes());
    if (readOnlyFile) {
      ws.write("OUT.LOG", std::string("the old LOG"));
      ::chmod((ws.path() / "OUT.LOG").c_str(), 0444);
    } else {
      std::filesystem::create_directory(ws.path() / "OUT.LOG");
    }
    RunResult result = ws.run({"SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, e2e::songSummary() + formatText(texts::kLogNotCreated, "OUT.LOG"));
    const char* reason = readOnlyFile ? "Permission denied" : "Is a directory";
    EXPECT_EQ(result.err, "tonex: " + formatText(texts::kOutputRefused, "OUT.LOG", reason) + "\n" +
                              fixture::faultLine("SONG.RCP", formatText(texts::kLogNotCreated, "OUT.LOG")));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    if (readOnlyFile) {
      EXPECT_EQ(ws.read("OUT.LOG"), "the old LOG");
    }
  }
}

}  // namespace
}  // namespace tonex
