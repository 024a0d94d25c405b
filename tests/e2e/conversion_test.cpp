// Whole conversions from the outside: the output song and the LOG byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using e2e::finishedConsole;
using e2e::sectionHead;
using e2e::track;
using fixture::crlf;
using fixture::RunResult;
using fixture::Workspace;

TEST(Conversion, AnEmptySongGivesEighteenEmptyTracksAndSections) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  fixture::Song song;
  song.trailing = {1, 2, 3, 4, 5};  // after track 18: neither read nor copied
  ws.write("SONG.RCP", song.bytes());
  RunResult result = ws.run({"SONG", "OUT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, finishedConsole(e2e::songSummary()));
  EXPECT_EQ(result.err, "");
  song.trailing.clear();
  std::string out = ws.read("OUT.RCP");
  EXPECT_EQ(out, fixture::asString(song.bytes()));
  EXPECT_EQ(out.size(), 1414u + 18 * 48);
  EXPECT_EQ(ws.read("OUT.LOG"), e2e::partSetupLog(e2e::emptySections()));
}

TEST(Conversion, TrackHeadsShowTheChannelBeforeTheMapAndTheMemo) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  const std::string memo25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const std::string memo30 = "abcdefghijklmnopqrstuvwxyz0123";
  const std::string memo36 = "0123456789012345678901234567890123456";  // the whole field, no end
  fixture::Song song;
  song.tracks[0] = track(0, {}, "");
  song.tracks[1] = track(255, {}, memo25);
  song.tracks[2] = track(18, {}, "Bass");
  song.tracks[3] = track(40, {}, memo30);  // channel byte 40 names no channel
  song.tracks[4] = track(16, {}, memo36);
  song.tracks[5] = track(1, {}, "\x83\x73\x83\x41\x83\x6D  ");  // ピアノ and blanks
  song.tracks[6] = track(31, {}, "");
  ws.write("SONG.RCP", song.bytes());
  RunResult result = ws.run({"/S", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  // /S swaps the ports: M1 is written as R1, R3 as M3 and R16 as M16; off and channel bytes above 31
  // stay.
  fixture::Song expected = song;
  expected.tracks[0].channel = 16;
  expected.tracks[2].channel = 2;
  expected.tracks[4].channel = 0;
  expected.tracks[5].channel = 17;
  expected.tracks[6].channel = 15;
  for (int t = 7; t < 18; ++t) expected.tracks[t].channel = 16;
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
  std::vector<std::string> sections = {
      sectionHead(1, 'M', 1, ""),
      sectionHead(2, 'M', 0, memo25),
      sectionHead(3, 'R', 3, "Bass"),
      sectionHead(4, 'R', 25, memo30),
      sectionHead(5, 'R', 1, memo36.substr(0, 36)),
      sectionHead(6, 'M', 2, "\x83\x73\x83\x41\x83\x6D"),
      sectionHead(7, 'R', 16, ""),
  };
  std::vector<std::string> rest = e2e::emptySections(8);
  sections.insert(sections.end(), rest.begin(), rest.end());
  std::string log = ws.read("OUT.LOG");
  EXPECT_EQ(log, e2e::partSetupLog(sections));
  EXPECT_NE(log.find("\r\nMEMO:" + memo30 + "\r\n"), std::string::npos);  // no blanks added
  EXPECT_NE(log.find("\r\nMEMO:" + std::string(25, ' ') + "\r\n"), std::string::npos);
}

TEST(Conversion, LogOnlyModeWritesTheLogBesideTheInput) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  std::filesystem::create_directory(ws.path() / "SONGS");
  fixture::Song song;
  song.tracks[0] = track(0, {fixture::programChange(5)});
  ws.write("SONGS/ABC.RCP", song.bytes());
  RunResult result = ws.run({"songs\\abc"}, "y");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(texts::kAskLogOnly) + "\n" +
                            finishedConsole(e2e::summaryConsole("SONGS\\ABC.RCP", "", "")));
  std::vector<std::string> sections = e2e::emptySections();
  sections[0] += "   1 M 1 PROGRAM    5         \n";
  // The LOG names no output; program 5 of the LA channel M1 is listed with its own number.
  EXPECT_EQ(ws.read("SONGS/ABC.LOG"),
            e2e::partSetupLog(
                sections, "SONGS\\ABC.RCP", "",
                e2e::listingOf("", "      5  A 0  AcouPiano1  OFF -24  -50    1    0        5\n", "")));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ws.path() / "SONGS")) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files.size(), 2u);  // the song and its LOG, no output song
}

// The setup's part channels for each target, seen through the pans an (empty) table corrects on them.
// Without a table no pan is corrected, except on every channel with /P2.
TEST(Conversion, PansAreCorrectedOnThePartChannelsOfTheTarget) {
  struct Case {
    std::vector<std::string> options;
    std::vector<int> reversed;  // channel numbers whose pan is reversed
    bool table = true;          // the run reads the empty table
  };
  const std::vector<Case> cases = {
      {{}, {1, 2, 10, 11, 12}},
      {{"/3"}, {1, 2, 10, 11, 12}},
      {{"/5"}, {11, 12}},
      {{"/6"}, {1, 2, 10}},
      {{"/R"}, {17, 18, 26, 27, 28}},
      {{"/P2"}, {1, 2, 3, 10, 11, 12, 17, 18, 26, 27, 28}},
      {{"/P"}, {}},
      {{}, {}, false},
      {{"/P2"}, {1, 2, 3, 10, 11, 12, 17, 18, 26, 27, 28}, false},
  };
  const std::vector<int> channels = {1, 2, 3, 10, 11, 12, 17, 18, 26, 27, 28};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + (c.table ? " /FEMPTY" : ""));
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    ws.write("EMPTY.TBL", std::string());
    fixture::Song song;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      song.tracks[i] = track(static_cast<std::uint8_t>(channels[i] - 1), {fixture::controlChange(10, 20)});
    }
    ws.write("SONG.RCP", song.bytes());
    std::vector<std::string> args = c.options;
    if (c.table) args.emplace_back("/FEMPTY");
    args.insert(args.end(), {"SONG", "OUT"});
    RunResult result = ws.run(args);
    ASSERT_EQ(result.status, 0) << result.out;
    std::string out = ws.read("OUT.RCP");
    std::string log = ws.read("OUT.LOG");
    for (std::size_t i = 0; i < channels.size(); ++i) {
      int channel = channels[i];
      bool reversed = std::find(c.reversed.begin(), c.reversed.end(), channel) != c.reversed.end();
      auto channelByte = static_cast<std::uint8_t>(channel - 1);
      EXPECT_EQ(e2e::trackOf(out, static_cast<int>(i) + 1),
                e2e::trackText(track(channelByte, {fixture::controlChange(10, reversed ? 107 : 20)})))
          << "channel " << channel;
      char line[48];
      std::snprintf(line, sizeof line, "   1 %c%2i PANPOT    20  %s\r\n", channel > 16 ? 'R' : 'M',
                    channel > 16 ? channel - 16 : channel, reversed ? "    107" : "       ");
      if (c.options != std::vector<std::string>{"/P"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
      }
    }
    if (c.options == std::vector<std::string>{"/P"}) {
      EXPECT_EQ(log.find("PANPOT"), std::string::npos);
    }
  }
}

// A table's conversions as they come out of a whole run: the initial bank and program only in the
// track that sounds the channel first (also on the last channel, R16), same-measure events moved past
// what was inserted in front of their measures, programs with and without a bank (up to 127), notes
// renumbered and silenced, pans reversed.
TEST(Conversion, ATableRewritesTheEventsOfEachTrack) {
  using fixture::controlChange;
  using fixture::measureEnd;
  using fixture::note;
  using fixture::programChange;
  using fixture::sameMeasure;
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("TAB.TBL", "IP 1 2:7\nIP 32 5\nCHSEL 1 3\nP 40 8:48\nP 41 50\nP 127 3\nN 36 38\nN 42 0\n");
  const fixture::Event later = {0xFC, 0x34, 0xA9, 0x12};  // measure 308, position 0x12A8
  fixture::Song song;
  song.tracks[0] = track(0, {measureEnd(), note(60, 48, 40, 100), programChange(40), programChange(41),
                             programChange(42), programChange(127), sameMeasure(1, 44), sameMeasure(2, 100)});
  song.tracks[1] = track(0, {note(60, 48, 40, 100), measureEnd(), later, sameMeasure(0, 44)});
  song.tracks[2] =
      track(2, {note(36, 24, 20, 90), note(42, 24, 20, 90), note(44, 24, 20, 90), controlChange(10, 0)});
  song.tracks[3] = track(31, {note(60, 48, 40, 100)});
  ws.write("SONG.RCP", song.bytes());
  RunResult result = ws.run({"/P2", "/FTAB", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;

  fixture::Song expected = song;
  expected.tracks[0].events = {measureEnd(),      note(60, 48, 40, 100), controlChange(0, 8),
                               programChange(48), programChange(50),     programChange(42),
                               programChange(3),  sameMeasure(1, 44),    sameMeasure(2, 104)};
  expected.tracks[1].events = {controlChange(0, 2), programChange(7),         note(60, 48, 40, 100),
                               measureEnd(),        {0xFC, 0x34, 0xB1, 0x12}, sameMeasure(0, 44)};
  expected.tracks[2].events = {note(38, 24, 20, 90), note(42, 24, 0, 90), note(44, 24, 20, 90),
                               controlChange(10, 127)};
  expected.tracks[3].events = {programChange(5), note(60, 48, 40, 100)};
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));

  std::vector<std::string> sections = e2e::emptySections();
  sections[0] +=
      "   2 M 1 PROGRAM   40    8: 48\n"
      "   2 M 1 PROGRAM   41       50\n"
      "   2 M 1 PROGRAM   42         \n"
      "   2 M 1 PROGRAM  127        3\n";
  sections[2] = sectionHead(3, 'M', 3, "") + "   1 M 3 PANPOT     0      127\n";
  sections[3] = sectionHead(4, 'R', 16, "");
  // The programs of the LA channel M1 are listed; the notes of M3 are not on the rhythm channel.
  const std::string laRows =
      "     40  A 0  AcouPiano1  OFF -24  -50    1    0    8: 48\n"
      "     41  A 0  AcouPiano1  OFF -24  -50    1    0       50\n"
      "     42  A 0  AcouPiano1  OFF -24  -50    1    0       42\n"
      "    127  A 0  AcouPiano1  OFF -24  -50    1    0        3\n";
  EXPECT_EQ(ws.read("OUT.LOG"),
            e2e::partSetupLog(sections, "SONG.RCP", "OUT.RCP", e2e::listingOf("", laRows, "")));
}

}  // namespace
}  // namespace tonex
