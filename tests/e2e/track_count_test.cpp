// The track count byte of the song header (0x1E6) decides how many tracks a song has: 0 and 18 give
// the 18 tracks of older songs, 36 gives 36 tracks, each one pre-scanned, converted, listed in the
// LOG and written; any other count is refused before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "player/smf_renderer.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

using e2e::sectionHead;
using e2e::track;
using fixture::controlChange;
using fixture::Event;
using fixture::measureEnd;
using fixture::note;
using fixture::programChange;
using fixture::RunResult;
using fixture::Workspace;

constexpr std::size_t kTrackCountByte = 0x1E6;

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The song's bytes with a timebase of 48 and tempo 120, so that a MIDI file can be made of it.
std::string playable(const fixture::Song& song) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[0x1C0] = 48;
  bytes[0x1C1] = 120;
  return fixture::asString(bytes);
}

// Every track but the first empty on M1; events in tracks above 18: a program mapped with a bank on
// R4 (track 20), a channel (M3) that sounds first in track 30, although track 25 plays it earlier in
// the file (in its second measure), and a pan on the LA channel M2 in the last track.
fixture::Song thirtySixTrackSong() {
  fixture::Song song;
  song.trackCount = 36;
  song.tracks.resize(36);
  song.tracks[0] = track(0, {programChange(5), note(60, 48, 40, 100)}, "One");
  song.tracks[19] = track(19, {programChange(5), note(62, 48, 40, 100)}, "Twenty");
  song.tracks[24] = track(2, {measureEnd(), note(65, 48, 40, 100)});
  song.tracks[29] = track(2, {note(65, 48, 40, 100)});
  song.tracks[35] = track(1, {controlChange(10, 0), note(64, 48, 40, 100)}, "Last");
  return song;
}

TEST(TrackCount, ThirtySixTracksAreConvertedListedAndWrittenWhole) {
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  const fixture::Song song = thirtySixTrackSong();
  ws.write("SONG.RCP", playable(song));
  ws.write("TAB.TBL", "IP 3 8:17\r\nCHSEL 1 32\r\nP 5 1:20\r\n");
  const std::vector<Event> part = {note(60, 48, 40, 100), measureEnd()};
  const std::vector<Event> filler = {note(60, 48, 0, 0), measureEnd()};
  ws.write("PART.PRT", fixture::partDataBytes(part));
  RunResult result = ws.run({"--smf", "/FTAB", "/IPART", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out, e2e::finishedConsole(e2e::songSummary() + std::string(texts::kTableReading), 36));

  // The part data opens track 1, the filler every other track that holds events, up to track 36.
  fixture::Song expected = song;
  expected.tracks[0].events =
      part + std::vector<Event>{controlChange(0, 1), programChange(20), note(60, 48, 40, 100)};
  expected.tracks[19].events =
      filler + std::vector<Event>{controlChange(0, 1), programChange(20), note(62, 48, 40, 100)};
  expected.tracks[24].events = filler + song.tracks[24].events;
  expected.tracks[29].events =
      filler + std::vector<Event>{controlChange(0, 8), programChange(17), note(65, 48, 40, 100)};
  expected.tracks[35].events = filler + std::vector<Event>{controlChange(10, 127), note(64, 48, 40, 100)};
  const std::string out = ws.read("OUT.RCP");
  EXPECT_EQ(out, playable(expected));
  EXPECT_EQ(out[kTrackCountByte], 36);

  std::vector<std::string> sections = e2e::emptySections(1, 36);
  const std::string mapped = formatText(texts::kLogProgramBank, 1) + formatText(texts::kLogProgramNew, 20);
  sections[0] = sectionHead(1, 'M', 1, "One") + formatText(texts::kLogProgramOld, 1, 'M', 1, 5) + mapped;
  sections[19] = sectionHead(20, 'R', 4, "Twenty") + formatText(texts::kLogProgramOld, 1, 'R', 4, 5) + mapped;
  sections[24] = sectionHead(25, 'M', 3, "");
  sections[29] = sectionHead(30, 'M', 3, "");
  sections[35] = sectionHead(36, 'M', 2, "Last") + formatText(texts::kLogPanOld, 1, 'M', 2, 0) +
                 formatText(texts::kLogPanNew, 127);
  const std::string laRows = "      5  A 0  AcouPiano1  OFF -24  -50    1    0    1: 20\n";
  EXPECT_EQ(ws.read("OUT.LOG"),
            e2e::partSetupLog(sections, "SONG.RCP", "OUT.RCP", e2e::listingOf("", laRows, "")));

  // The MIDI file plays the converted song's 36 tracks: the five that hold events follow the
  // conductor, the last of them track 36 with its pan and its note behind the filler.
  const std::string midi = ws.read("OUT.MID");
  auto rendered = smf::renderSmf(std::vector<std::uint8_t>(out.begin(), out.end()), {});
  ASSERT_TRUE(rendered);
  EXPECT_EQ(midi, fixture::asString(*rendered));
  fixture::SmfListing listing = fixture::readSmf(midi);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 6u);
  EXPECT_EQ(listing.tracks[5],
            (std::vector<std::string>{fixture::textMeta(0, 3, "Last"), "0: FF 21 00", "48: B1 0A 7F",
                                      "48: 91 40 64", "88: 91 40 00", "96: FF 2F"}));
}

// A count of 18 gives the very conversion of a count of 0, the count byte carried as it was.
TEST(TrackCount, CountsZeroAndEighteenGiveTheSameEighteenTracks) {
  fixture::Song song;
  song.tracks[0] = track(0, {programChange(5), note(60, 48, 40, 100)});
  song.tracks[17] = track(1, {controlChange(10, 0), note(62, 48, 40, 100)});
  song.trailing = {0, 0, 0, 0x2C, 1, 0, 0, 0};  // what could be a 19th track is neither read nor copied
  std::vector<RunResult> runs;
  std::vector<std::string> outputs;
  std::vector<std::string> logs;
  for (int count : {0, 18}) {
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
    song.trackCount = static_cast<std::uint8_t>(count);
    ws.write("SONG.RCP", song.bytes());
    ws.write("TAB.TBL", "CHSEL 1 32\r\nP 5 1:20\r\n");
    runs.push_back(ws.run({"/FTAB", "SONG", "OUT"}));
    ASSERT_EQ(runs.back().status, 0) << runs.back().out;
    EXPECT_EQ(runs.back().out, e2e::finishedConsole(e2e::songSummary() + std::string(texts::kTableReading)));
    std::string out = ws.read("OUT.RCP");
    EXPECT_EQ(out[kTrackCountByte], static_cast<char>(count));
    out[kTrackCountByte] = 0;
    outputs.push_back(out);
    logs.push_back(ws.read("OUT.LOG"));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(logs[0], logs[1]);
  fixture::Song expected = song;
  expected.trackCount = 0;
  expected.trailing.clear();
  expected.tracks[0].events = {controlChange(0, 1), programChange(20), note(60, 48, 40, 100)};
  expected.tracks[17].events = {controlChange(10, 127), note(62, 48, 40, 100)};
  EXPECT_EQ(outputs[0], fixture::asString(expected.bytes()));
}

// Right after the signature: before the summary, the setup, the table, the LOG and the output song.
TEST(TrackCount, AnyOtherCountIsRefusedBeforeAnythingIsWritten) {
  for (int count : {1, 17, 19, 20, 35, 37, 72, 255}) {
    SCOPED_TRACE(count);
    Workspace ws;  // no setup next to the program, no table: neither is looked for
    fixture::Song song = thirtySixTrackSong();
    song.trackCount = static_cast<std::uint8_t>(count);
    ws.write("SONG.RCP", song.bytes());
    RunResult result = ws.run({"/FTAB", "/IPART", "SONG", "OUT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, formatText(texts::kUnsupportedTrackCount, "SONG.RCP", count));
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    EXPECT_FALSE(ws.exists("OUT.LOG"));
    if (count == 20) {
      EXPECT_EQ(ws.run({"SONG", "OUT"}, "", {"LANG=en_US.UTF-8"}).out,
                "\n[SONG.RCP] has 20 tracks and cannot be converted.\n");
    }
  }
}

}  // namespace
}  // namespace tonex
