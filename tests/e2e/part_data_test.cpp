// Part data embedded with /I, seen from the outside: the output song byte for byte, the LOG, and
// every fault of the part data file with its message, its status and no output song left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

using e2e::finishedConsole;
using e2e::sectionHead;
using e2e::track;
using fixture::Event;
using fixture::measureEnd;
using fixture::note;
using fixture::programChange;
using fixture::RunResult;
using fixture::sameMeasure;
using fixture::Workspace;

// Two measures of part data (20 bytes) and the rests that stand for them in other tracks (16 bytes).
const std::vector<Event> kPart = {note(60, 96, 90, 100), note(62, 96, 90, 100), measureEnd(),
                                  note(64, 192, 180, 100), measureEnd()};
const std::vector<Event> kFiller = {note(60, 192, 0, 0), measureEnd(), note(60, 192, 0, 0), measureEnd()};

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The program beside its CM6 setup, and the song.
void prepare(const Workspace& ws, const fixture::Song& song) {
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("SONG.RCP", song.bytes());
}

TEST(PartData, OpensTrackOneAndDelaysEveryOtherTrackThatHoldsEvents) {
  fixture::Song song;
  song.tracks[0] = track(0, {programChange(5), note(67, 48, 40, 100), measureEnd(), sameMeasure(5, 44)});
  song.tracks[1] = track(1, {note(48, 48, 40, 100), measureEnd(), programChange(6), sameMeasure(5, 48)});
  Workspace ws;
  prepare(ws, song);
  ws.write("PART.PRT", fixture::partDataBytes(kPart));
  RunResult result = ws.run({"/Ipart", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out, finishedConsole(e2e::songSummary()));
  // Measure 5 reads 7 after the two measures; its position grows by what stands in front.
  fixture::Song expected = song;
  expected.tracks[0].events =
      kPart + std::vector<Event>{programChange(5), note(67, 48, 40, 100), measureEnd(), sameMeasure(7, 64)};
  expected.tracks[1].events =
      kFiller + std::vector<Event>{note(48, 48, 40, 100), measureEnd(), programChange(6), sameMeasure(7, 64)};
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
  // The LOG counts the song's own measures and lists none of the part data.
  std::vector<std::string> sections = e2e::emptySections();
  sections[0] += "   1 M 1 PROGRAM    5         \n";
  sections[1] = sectionHead(2, 'M', 2, "") + "   2 M 2 PROGRAM    6         \n";
  const std::string laRows =
      "      5  A 0  AcouPiano1  OFF -24  -50    1    0        5\n"
      "      6  A 0  AcouPiano1  OFF -24  -50    1    0        6\n";
  EXPECT_EQ(ws.read("OUT.LOG"),
            e2e::partSetupLog(sections, "SONG.RCP", "OUT.RCP", e2e::listingOf("", laRows, "")));
}

// The tick of the first event of `listing` whose bytes are `bytes` ("90 43 64"), or -1.
long firstTick(const fixture::SmfListing& listing, const std::string& bytes) {
  for (const std::vector<std::string>& events : listing.tracks) {
    for (const std::string& event : events) {
      std::size_t colon = event.find(": ");
      if (colon != std::string::npos && event.substr(colon + 2) == bytes)
        return std::stol(event.substr(0, colon));
    }
  }
  return -1;
}

TEST(PartData, ARepeatedMeasureDelaysTheOtherTracksByItsLength) {
  // Two measures, then the first one again: track 1 plays three measures of part data before its own
  // events, and so does every other track, in the song and in its MIDI file.
  const std::vector<Event> part = kPart + std::vector<Event>{sameMeasure(0, 44)};
  fixture::Song song;
  song.tracks[0] = track(0, {note(67, 48, 40, 100), measureEnd(), sameMeasure(0, 44)});
  song.tracks[1] = track(1, {note(48, 48, 40, 100), measureEnd()});
  // A timebase of 48 steps a quarter note and a tempo, so that the song's timing is known.
  auto timed = [](const fixture::Song& s) {
    std::vector<std::uint8_t> bytes = s.bytes();
    bytes[448] = 48;
    bytes[449] = 120;
    return bytes;
  };
  Workspace ws;
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("SONG.RCP", timed(song));
  ws.write("PART.PRT", fixture::partDataBytes(part));
  RunResult result = ws.run({"--smf", "/Ipart", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  fixture::Song expected = song;
  expected.tracks[0].events =
      part + std::vector<Event>{note(67, 48, 40, 100), measureEnd(), sameMeasure(3, 68)};
  expected.tracks[1].events =
      kFiller + std::vector<Event>{note(60, 192, 0, 0), measureEnd(), note(48, 48, 40, 100), measureEnd()};
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(timed(expected)));

  fixture::SmfListing smf = fixture::readSmf(ws.read("OUT.MID"));
  ASSERT_TRUE(smf.valid);
  long partStart = firstTick(smf, "90 3C 64");
  ASSERT_GE(partStart, 0);
  long measure = 4L * smf.division;  // 192 steps at 48 steps a quarter note
  EXPECT_EQ(firstTick(smf, "90 43 64"), partStart + 3 * measure);
  EXPECT_EQ(firstTick(smf, "91 30 64"), partStart + 3 * measure);
}

TEST(PartData, TakesThePrtExtensionAndFillsAnEmptyFirstTrack) {
  fixture::Song song;
  song.tracks[2] = track(0, {note(48, 48, 40, 100)});
  Workspace ws;
  prepare(ws, song);
  ws.write("SETUP.PRT", fixture::partDataBytes(kPart));
  ws.write("SETUP.DAT", std::string("not read"));
  RunResult result = ws.run({"/ISETUP.DAT", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  fixture::Song expected = song;
  expected.tracks[0].events = kPart;
  expected.tracks[2].events = kFiller + std::vector<Event>{note(48, 48, 40, 100)};
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
}

// The song's measure numbers are raised by the part data's 2 measures, and an insertion in the song's
// measure m moves the raised numbers from m + 2 on, in track 1 behind the part data as in a track
// behind the filler.
TEST(PartData, InsertionsMoveTheRaisedMeasuresFromTheirOwnOn) {
  using fixture::controlChange;
  fixture::Song song;
  // Channel 1 sounds first in track 1: the initial bank and program go there, in measure 1; the
  // program map's bank goes in front of program 5 in measure 2 of track 1 and measure 1 of track 2.
  song.tracks[0] = track(0, {note(67, 48, 40, 100), measureEnd(), programChange(5), sameMeasure(0, 44),
                             sameMeasure(1, 100), sameMeasure(2, 200)});
  song.tracks[1] =
      track(0, {note(60, 48, 40, 100), programChange(5), sameMeasure(0, 44), sameMeasure(1, 48)});
  Workspace ws;
  prepare(ws, song);
  ws.write("PART.PRT", fixture::partDataBytes(kPart));
  ws.write("TAB.TBL", "IP 1 2:7\nCHSEL 1\nP 5 3:9\n");
  RunResult result = ws.run({"/FTAB", "/IPART", "SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  fixture::Song expected = song;
  // Track 1: 20 bytes in front of all; 8 more from measure 3 on, 4 more from measure 4 on.
  expected.tracks[0].events =
      kPart + std::vector<Event>{controlChange(0, 2), programChange(7),    note(67, 48, 40, 100),
                                 measureEnd(),        controlChange(0, 3), programChange(9),
                                 sameMeasure(2, 64),  sameMeasure(3, 128), sameMeasure(4, 232)};
  // Track 2: 16 bytes in front of all; 4 more from measure 3 on.
  expected.tracks[1].events =
      kFiller + std::vector<Event>{note(60, 48, 40, 100), controlChange(0, 3), programChange(9),
                                   sameMeasure(2, 60), sameMeasure(3, 68)};
  EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
}

// An end of track (0xFE, or 0xFF, which every walk over a track reads as one) copied into track 1
// would hide the song's own events behind it.
TEST(PartData, EndsAtItsFirstEndOfTrack) {
  for (std::uint8_t end : {std::uint8_t{0xFE}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(end));
    fixture::Song song;
    song.tracks[0] = track(0, {note(67, 48, 40, 100)});
    song.tracks[1] = track(0, {note(48, 48, 40, 100)});
    Workspace ws;
    prepare(ws, song);
    ws.write("PART.PRT", fixture::partDataBytes(kPart + std::vector<Event>{{end, 0, 0, 0}, kPart[0]}));
    RunResult result = ws.run({"/IPART", "SONG", "OUT"});
    ASSERT_EQ(result.status, 0) << result.out;
    fixture::Song expected = song;
    expected.tracks[0].events = kPart + std::vector<Event>{note(67, 48, 40, 100)};
    expected.tracks[1].events = kFiller + std::vector<Event>{note(48, 48, 40, 100)};
    EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
  }
}

TEST(PartData, AMeasureNumberThatNoLongerFitsEndsTheRun) {
  fixture::Song song;
  song.tracks[1] = track(0, {note(48, 48, 40, 100), sameMeasure(1021, 44)});
  Workspace ws;
  prepare(ws, song);
  ws.write("PART.PRT", fixture::partDataBytes(kPart));
  RunResult fits = ws.run({"/IPART", "SONG", "OUT"});  // 1023: the largest measure number
  ASSERT_EQ(fits.status, 0) << fits.out;
  ws.write("PART.PRT", fixture::partDataBytes(kPart + std::vector<Event>{measureEnd()}));
  ws.write("OUT.RCP", std::string("the old output song"));
  RunResult result = ws.run({"/IPART", "SONG", "OUT"}, "y");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, formatText(texts::kAskOverwrite, "OUT.RCP") + "\n" + e2e::songSummary() +
                            e2e::prescanConsole() + std::string(texts::kConvertStart) + " 1  2 " +
                            asLine(texts::kTrackTooLarge));
  EXPECT_EQ(ws.read("OUT.RCP"), "the old output song");
}

std::vector<std::uint8_t> prtHeader(const char* magic, std::uint16_t length) {
  std::vector<std::uint8_t> bytes(8, 0);
  std::copy(magic, magic + 5, bytes.begin());
  bytes[6] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[7] = static_cast<std::uint8_t>(length >> 8);
  return bytes;
}
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PartData, AFaultyFileEndsTheRunBeforeAnyOutput) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;  // empty: no file
    std::string console;
    bool converts = false;  // the file is at its limit, not beyond it: the run ends as usual
  };
  // 16371 events and the end of track fill the 65488 bytes of a track.
  const std::vector<Event> largest(16371, note(64, 1, 1, 100));
  const std::string readFailed = formatText(texts::kReadFailed, "PART.PRT");
  const std::string notPrt = formatText(texts::kNotPrtFile, "PART.PRT");
  const std::string tooLarge = asLine(texts::kTrackTooLarge);
  const std::vector<std::uint8_t> fourBytes = {0x3C, 0, 0, 0};
  const std::vector<Case> cases = {
      {"no file", {}, formatText(texts::kOpenFailed, "PART.PRT")},
      {"a header of 7 bytes", {'E', 'M', 'B', 'D', 'A', 0, 4}, readFailed},
      {"a length of 0", prtHeader("EMBDA", 0) + fourBytes, readFailed},
      {"fewer event bytes than the length", prtHeader("EMBDA", 8) + fourBytes, readFailed},
      {"other magic", prtHeader("EMBDB", 4) + fourBytes, notPrt},
      {"other magic before a short file", prtHeader("embda", 0), notPrt},
      {"a length of no whole events", prtHeader("EMBDA", 6) + fourBytes + fourBytes, notPrt},
      {"a same-measure event inside a measure",
       fixture::partDataBytes(kPart + std::vector<Event>{sameMeasure(0, 48)}), notPrt},
      {"a same-measure event past the part data",
       fixture::partDataBytes(kPart + std::vector<Event>{sameMeasure(2, 68)}), notPrt},
      {"the largest length, 65484, in the first track of an empty song", fixture::partDataBytes(largest),
       finishedConsole(e2e::songSummary()), true},
      {"a length one byte above 65484, before any event is read", prtHeader("EMBDA", 65485) + fourBytes,
       tooLarge},
      {"a length one event above 65484, before any event is read",
       fixture::partDataBytes(largest + std::vector<Event>{note(64, 1, 1, 100)}), tooLarge},
      {"a length above 65484, before any event is read", prtHeader("EMBDA", 65488), tooLarge},
      {"a filler beyond 65484 bytes",
       fixture::partDataBytes(std::vector<Event>(12327, note(64, 255, 90, 100))), tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    prepare(ws, fixture::Song{});
    if (!c.file.empty()) ws.write("PART.PRT", c.file);
    RunResult result = ws.run({"/Ipart.x", "SONG", "OUT"});
    EXPECT_EQ(result.out, c.console);
    if (c.converts) {
      EXPECT_EQ(result.status, 0);
      fixture::Song expected;
      expected.tracks[0].events = largest;
      EXPECT_EQ(ws.read("OUT.RCP"), fixture::asString(expected.bytes()));
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(ws.exists("OUT.RCP"));
    EXPECT_FALSE(ws.exists("OUT.LOG"));
  }
}

}  // namespace
}  // namespace tonex
