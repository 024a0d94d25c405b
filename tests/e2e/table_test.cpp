// Conversions driven by a table file, from the outside: what a table does to a song, and how a
// table that cannot be used ends the run before any output exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::controlChange;
using fixture::Event;
using fixture::note;
using fixture::programChange;
using fixture::RunResult;
using fixture::Workspace;

// LA parts 1 and 2 on channels 1 and 2, the PCM part 1 on channel 4, the rhythm part on channel 10.
// Programs 7 and 9 play LA timbre A12; program 20 plays PCM tone C100.
fixture::SetupImage setup() {
  fixture::SetupImage image;
  image.setLaChannel(1, 0);
  image.setLaChannel(2, 1);
  image.setPcmChannel(1, 3);
  image.setLaChannel(9, 9);
  image.setLaPatch(7, 0, 12);
  image.setLaPatch(9, 0, 12);
  image.setPcmPatch(20, 1, 100);
  return image;
}

fixture::Track track(std::uint8_t channelByte, std::vector<Event> events) {
  fixture::Track t;
  t.channel = channelByte;
  t.events = std::move(events);
  return t;
}

// The bytes of track `number` of a song.
std::string trackOf(const std::string& song, int number) {
  std::vector<std::uint8_t> bytes(song.begin(), song.end());
  std::size_t offset = fixture::trackOffset(bytes, number);
  std::size_t size = bytes[offset] | (bytes[offset + 1] << 8);
  return song.substr(offset, size);
}

std::string expectedTrack(std::uint8_t channelByte, std::vector<Event> events) {
  return fixture::asString(fixture::trackBytes(track(channelByte, std::move(events))));
}

// The console of a run up to the point where the table is read: the same run without /F, cut
// where the song pre-scan begins.
std::string consoleBeforeTable(const Workspace& ws, const std::vector<std::string>& args) {
  RunResult plain = ws.run(args);
  std::size_t end = plain.out.find(texts::kPrescanStart);
  EXPECT_NE(end, std::string::npos) << plain.out;
  return plain.out.substr(0, end);
}

const Event kBank(std::uint8_t bank) { return controlChange(0, bank); }

TEST(TableConversion, ATableDrivesTheConversion) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", setup().bytes);
  fixture::Song song;
  song.tracks[0] = track(0, {programChange(7), controlChange(10, 0), note(60, 48, 40, 100), programChange(5),
                             programChange(9), note(36, 48, 40, 100)});
  song.tracks[1] = track(3, {note(60, 48, 40, 100), programChange(20), controlChange(10, 64)});
  song.tracks[2] =
      track(5, {controlChange(10, 0), note(49, 24, 20, 90), note(36, 24, 20, 90), programChange(5)});
  ws.write("SONG.RCP", song.bytes());
  ws.write("TAB.TBL",
           "; a table for the test\r\n"
           "ch 6 7\r\n"
           "IP 4 8:17\r\n"
           "IB 1 3\r\n"
           "CM6SEL #LA\r\n"
           "\tP 9 1 0 ; spaces in a value are dropped\r\n"
           "T A12 40\r\n"
           "P 5 1:20\r\n"
           "CM6SEL #PCM\r\n"
           "T C100 2:7\r\n"
           "CHSEL 6\r\n"
           "N 49 0\r\n"
           "N 36 35\r\n");
  RunResult result = ws.run({"/FTAB.TXT", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find(texts::kTableReading), std::string::npos);
  std::string out = ws.read("OUT.RCP");

  // Channel 1 (LA): the initial bank of IB goes in front of the first program change, which has no
  // bank of its own; A12 programs become 40 where P left them; the pan is reversed.
  EXPECT_EQ(trackOf(out, 1),
            expectedTrack(0, {kBank(3), programChange(40), controlChange(10, 127), note(60, 48, 40, 100),
                              kBank(1), programChange(20), programChange(10), note(36, 48, 40, 100)}));
  // Channel 4 (PCM): the initial bank and program before the first note; C100 becomes bank 2 program 7.
  EXPECT_EQ(trackOf(out, 2), expectedTrack(3, {kBank(8), programChange(17), note(60, 48, 40, 100), kBank(2),
                                               programChange(7), controlChange(10, 63)}));
  // Channel 6 (no part of the setup) moves to channel 7; its pan stays; note 49 is silenced (gate 0) and
  // note 36 becomes 35; its programs are not converted.
  EXPECT_EQ(trackOf(out, 3), expectedTrack(6, {controlChange(10, 0), note(49, 24, 0, 90),
                                               note(35, 24, 20, 90), programChange(5)}));
  std::string log = ws.read("OUT.LOG");
  EXPECT_NE(log.find("   1 M 1 PROGRAM    7       40\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   1 M 4 PROGRAM   20    2:  7\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   1 M 6 PROGRAM    5         \r\n"), std::string::npos) << log;
}

// With /R the setup's parts are on the second port: CHSEL 1 16 means 17..32 there, while CH and IP
// keep their numbers. /C5 defines CARD05 for the table.
TEST(TableConversion, SecondPortAndCardSymbol) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", setup().bytes);
  fixture::Song song;
  song.tracks[0] = track(16, {programChange(5), controlChange(10, 0)});  // channel 17 = R1
  song.tracks[1] = track(0, {note(60, 48, 40, 100), programChange(5), controlChange(10, 0)});
  ws.write("SONG.RCP", song.bytes());
  ws.write("TAB.TBL",
           "#IFDEF CARD05\nCHSEL 1 16\nP 5 30\n#ENDIF\n"
           "#IFDEF CARD12\nCHSEL 1 32\nP 5 31\n#ENDIF\n"
           "IP 1 9\n");
  RunResult result = ws.run({"/R", "/C5", "/FTAB", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  std::string out = ws.read("OUT.RCP");
  EXPECT_EQ(trackOf(out, 1), expectedTrack(16, {programChange(30), controlChange(10, 127)}));
  EXPECT_EQ(trackOf(out, 2), expectedTrack(0, {programChange(9), note(60, 48, 40, 100), programChange(5),
                                               controlChange(10, 0)}));
}

// The name's extension becomes .TBL; a directory in it is below the current directory.
TEST(TableConversion, TheTableNameGetsItsExtension) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", setup().bytes);
  fixture::Song song;
  song.tracks[0] = track(0, {note(60, 48, 40, 100)});
  ws.write("SONG.RCP", song.bytes());
  std::filesystem::create_directory(ws.path() / "SUB");
  ws.write("SUB/MYTAB.TBL", "CH 1 2\n");
  RunResult result = ws.run({"/fsub\\mytab.txt", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(trackOf(ws.read("OUT.RCP"), 1), expectedTrack(1, {note(60, 48, 40, 100)}));
}

TEST(TableConversion, AFaultyTableLeavesNoOutput) {
  struct {
    const char* title;
    std::string table;
    std::string message;  // what follows the progress text
  } cases[] = {
      {"a bad entry", "CHSEL 1\r\n\r\n\tp  5\t999 ; too high\r\n",
       formatText(texts::kTableContentBad, "TAB.TBL", 3, "P  5 999")},
      {"#ENDIF without a block", "#ENDIF\r\n", formatText(texts::kTableContentBad, "TAB.TBL", 1, "#ENDIF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", setup().bytes);
    ws.write("SONG.RCP", fixture::Song{}.bytes());
    std::string before = consoleBeforeTable(ws, {"SONG", "OUT"});
    ASSERT_TRUE(ws.exists("OUT.RCP"));
    std::filesystem::remove(ws.path() / "OUT.RCP");
    std::filesystem::remove(ws.path() / "OUT.LOG");
    ws.write("TAB.TBL", c.table);
    RunResult result = ws.run({"SONG", "OUT", "/FTAB"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, before + std::string(texts::kTableReading) + c.message);
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    EXPECT_FALSE(ws.exists("OUT.LOG"));
  }
}

// A table that cannot be opened, also a directory of that name, ends the run before the progress text.
TEST(TableConversion, AMissingTableEndsTheRun) {
  struct {
    const char* option;
    const char* directory;  // created under this name when not empty
    const char* shownName;
  } cases[] = {
      {"/FNONE.DAT", "", "NONE.TBL"},
      {"/FSUB", "SUB.TBL", "SUB.TBL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", setup().bytes);
    ws.write("SONG.RCP", fixture::Song{}.bytes());
    std::string before = consoleBeforeTable(ws, {"SONG", "OUT"});
    std::filesystem::remove(ws.path() / "OUT.RCP");
    std::filesystem::remove(ws.path() / "OUT.LOG");
    if (*c.directory != 0) std::filesystem::create_directory(ws.path() / c.directory);
    RunResult result = ws.run({c.option, "SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, before + formatText(texts::kTableNotAccessible, c.shownName));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    EXPECT_FALSE(ws.exists("OUT.LOG"));
  }
}

}  // namespace
}  // namespace tonex
