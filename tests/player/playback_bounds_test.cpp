// How far a song plays: loop bounds, songs that would play without end, start shifts, track sizes
// and the songs whose timing no one can know.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "player/event_expander.h"
#include "player/playback_fixture.h"
#include "player/playback_song.h"
#include "player/smf_renderer.h"
#include "support/exit_text.h"
#include "support/fixture.h"

namespace tonex::fixture {
namespace {

SongPlan oneTrack(std::vector<Unit> events) {
  SongPlan song;
  song.tracks.emplace_back();
  song.tracks[0].events = std::move(events);
  return song;
}

std::string lastEvent(const SmfListing& listing, std::size_t track) {
  return listing.tracks.size() > track ? listing.tracks[track].back() : "";
}

TEST(PlaybackBounds, LoopTooLongInAllItsPassesPlaysTwice) {
  // The loop's length counts the event before it: 1 + 3 x 5 beats = 16 beats; 16 x 250 reaches the
  // bound of 4000 beats, 16 x 249 does not.
  struct Case {
    std::uint8_t count;
    std::string end;
  } cases[] = {{250, "1488: FF 2F"}, {249, "179328: FF 2F"}, {2, "1488: FF 2F"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    SongPlan song = oneTrack({{0x3C, 48, 0, 0},
                              kLoopStart,
                              {0x3C, 240, 1, 0x64},
                              {0x3C, 240, 0, 0},
                              {0x3C, 240, 0, 0},
                              loopEnd(c.count),
                              kEnd});
    EXPECT_EQ(lastEvent(renderedListing(song.bytes()), 1), c.end);
  }
}

TEST(PlaybackBounds, LoopThatTakesTimeKeepsItsPassesHoweverManyEventsItHolds) {
  // Each of the 255 passes of the outer loop takes a tick and plays an inner loop of 255 x 5
  // timeless events: more than 300000 events in all, yet only 255 ticks.
  std::vector<Unit> events = {kLoopStart, kLoopStart};
  events.insert(events.end(), 4, Unit{0xEB, 0, 7, 100});
  events.push_back(loopEnd(255));
  events.push_back({0x3C, 1, 1, 0x64});
  events.push_back(loopEnd(255));
  events.push_back(kEnd);
  SongPlan song = oneTrack(events);
  song.tracks[0].channel = 0xFF;  // nothing is sent: only the time counts
  EXPECT_EQ(lastEvent(renderedListing(song.bytes()), 1), "255: FF 2F");
}

TEST(PlaybackBounds, ATrackPlaysToItsEndHoweverManyEventsItPlays) {
  // 120 x 120 passes of 80 control changes and a note of one tick: 14400 notes, over 2^20 events.
  std::vector<Unit> events = {kLoopStart, kLoopStart};
  events.insert(events.end(), 80, Unit{0xEB, 0, 7, 100});
  events.push_back({0x3C, 1, 1, 0x64});
  events.push_back(loopEnd(120));
  events.push_back(loopEnd(120));
  events.push_back(kEnd);
  SmfListing listing = renderedListing(oneTrack(events).bytes());
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 2u);
  const std::vector<std::string>& track = listing.tracks[1];
  EXPECT_EQ(track.size(), 120 * 120 * 82 + 1u);
  EXPECT_EQ(track[track.size() - 2], "14400: 90 3C 00");
  EXPECT_EQ(track.back(), "14400: FF 2F");
}

TEST(PlaybackBounds, ASongTooLongForAMidiFileIsRefusedNotCut) {
  // Nested loops around a note that takes no time play it 255^5 times: the song's budget of played
  // events runs out (here a small one, shared by the tracks' expanders).
  const std::string tooLong = formatText(texts::kSmfTooLong, "SONG.RCP");
  std::vector<Unit> timeless(5, kLoopStart);
  timeless.push_back({0x3C, 0, 1, 0x64});
  for (int i = 0; i < 5; ++i) timeless.push_back(loopEnd(255));
  timeless.push_back(kEnd);
  std::vector<std::uint8_t> bytes = oneTrack(timeless).bytes();
  auto song = smf::readPlaybackSong(bytes);
  ASSERT_TRUE(song);
  smf::PlayBudget budget{1000, "SONG.RCP"};
  smf::EventExpander first(song->tracks[0], song->timebase, budget);
  smf::Event event{};
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(first.next(event));
  smf::EventExpander second(song->tracks[0], song->timebase, budget);
  try {
    while (second.next(event)) {
    }
    ADD_FAILURE() << "no fault";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(consoleText(end), tooLong);
  }
  EXPECT_EQ(budget.unitsLeft, 0u);

  // 8000 references to a measure of 8000 notes: a MIDI file of more than 64 MiB.
  std::vector<Unit> references(8000, sameMeasure(8000));
  references.insert(references.end(), 8000, Unit{0x3C, 1, 1, 0x64});
  references.push_back(kEnd);
  auto refused = smf::renderSmf(oneTrack(references).bytes(), "SONG.RCP", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.fault().status, 1);
  EXPECT_EQ(consoleText(refused.fault()), tooLong);

  // A chain of references longer than is followed is passed over, not played without end.
  std::vector<Unit> chain;  // each reference names the next one
  for (int i = 0; i < 150; ++i) chain.push_back(sameMeasure(i + 1));
  chain.push_back({0x3C, 1, 1, 0x64});
  chain.push_back(kEnd);
  auto rendered = smf::renderSmf(oneTrack(chain).bytes(), "SONG.RCP", {});
  ASSERT_TRUE(rendered);
  EXPECT_GT(rendered->size(), 14u);
}

TEST(PlaybackBounds, AReferenceChainLeadsToItsMeasureOnEveryPass) {
  // The loop plays the chain 3 -> 5 -> 0 three times; the chain's second link is then met on its own.
  SongPlan song = oneTrack(
      {{0x3C, 1, 1, 0x64}, {0xFD, 0, 0, 0}, kLoopStart, sameMeasure(5), loopEnd(3), sameMeasure(0), kEnd});
  std::vector<std::string> expected;
  for (int tick = 0; tick < 5; ++tick) {
    expected.push_back(std::to_string(tick) + ": 90 3C 64");
    expected.push_back(std::to_string(tick + 1) + ": 90 3C 00");
  }
  expected.push_back("5: FF 2F");
  EXPECT_EQ(renderedListing(song.bytes()).tracks.at(1), expected);
}

TEST(PlaybackBounds, TimingUnknownForAReferenceOutsideItsTrackOrNoTimebase) {
  std::vector<std::pair<const char*, SongPlan>> cases = {
      {"before the first event", oneTrack({{0x3C, 1, 1, 0x64}, {0xFC, 0, 0x28, 0}, kEnd})},
      {"past the last event", oneTrack({{0x3C, 1, 1, 0x64}, sameMeasure(3), kEnd})},
      {"in a muted track",
       [] {
         SongPlan song = oneTrack({sameMeasure(9), kEnd});
         song.tracks[0].mode = 1;
         return song;
       }()},
      {"in a muted track, after its measures have left the vote",
       [] {
         SongPlan song = oneTrack({{0x3C, 48, 1, 0x64}, {0xFD, 0, 0, 0}, kEnd});
         song.tracks.emplace_back();
         song.tracks[1].events = {{0x3C, 96, 0, 0}, {0xFD, 0, 0, 0}, {0x3C, 1, 0, 0}, sameMeasure(9), kEnd};
         song.tracks[1].mode = 1;
         return song;
       }()},
      {"timebase 0",
       [] {
         SongPlan song = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
         song.timebase = 0;
         return song;
       }()},
      // A division with its top bit set counts SMPTE frames, not ticks per quarter note.
      {"timebase 0x8000",
       [] {
         SongPlan song = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
         song.timebase = 0x8000;
         return song;
       }()},
      {"timebase 0xFFFF", [] {
         SongPlan song = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
         song.timebase = 0xFFFF;
         return song;
       }()}};
  for (const auto& [name, song] : cases) {
    SCOPED_TRACE(name);
    auto rendered = smf::renderSmf(song.bytes(), "SONG.RCP", {});
    ASSERT_FALSE(rendered);
    EXPECT_EQ(consoleText(rendered.fault()), formatText(texts::kSmfTimingUnknown, "SONG.RCP"));
  }
  SongPlan largest = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
  largest.timebase = 0x7FFF;
  SmfListing listing = renderedListing(largest.bytes());
  ASSERT_TRUE(listing.valid);
  EXPECT_EQ(listing.division, 0x7FFF);
}

TEST(PlaybackBounds, EventWithoutItsContinuationAtTheTrackEndIsLeftOut) {
  for (std::uint8_t command : std::vector<std::uint8_t>{0x98, 0x99, 0xF6}) {
    SCOPED_TRACE(command);
    SmfListing listing = renderedListing(oneTrack({{0x3C, 1, 1, 0x64}, {command, 0, 'a', 'b'}}).bytes());
    ASSERT_TRUE(listing.valid);
    EXPECT_EQ(listing.tracks[1], (std::vector<std::string>{"0: 90 3C 64", "1: 90 3C 00", "1: FF 2F"}));
    EXPECT_EQ(listing.tracks[0].size(), 5u);  // the conductor's opening and end: no cue point
  }
}

TEST(PlaybackSong, StartShiftSignFollowsTheFileVersion) {
  struct Case {
    std::uint8_t trackCount;
    std::vector<std::uint8_t> shifts;
    std::vector<int> expected;
  } cases[] = {{0, {0x9C, 0xFF, 0x05}, {156, 255, 5}},  // an old file with a byte no signed shift uses
               {0, {0x9D, 0xFF, 0x05}, {-99, -1, 5}},
               {0, {0x64, 0xF7}, {100, 247}},  // 100 lies outside -99..+99: unsigned
               {0, {0x63, 0xF7}, {99, -9}},
               {18, {0x9C, 0xFF, 0x05}, {-100, -1, 5}}};
  for (const Case& c : cases) {
    SongPlan song;
    song.trackCount = c.trackCount;
    for (std::uint8_t shift : c.shifts) {
      song.tracks.emplace_back();
      song.tracks.back().startShift = shift;
      song.tracks.back().events = {kEnd};
    }
    std::vector<std::uint8_t> bytes = song.bytes();
    auto read = smf::readPlaybackSong(bytes);
    ASSERT_TRUE(read);
    std::vector<int> shifts;
    for (const auto& track : read->tracks) shifts.push_back(track.startShift);
    EXPECT_EQ(shifts, c.expected);
  }
}

TEST(PlaybackSong, TrackSizeNotEndingOnAnEndMarkIsFoundAgain) {
  SongPlan song;
  song.tracks.resize(2);
  song.tracks[0].events = {{0x3C, 1, 1, 0x64}, {0x3E, 1, 1, 0x64}, kEnd};
  song.tracks[0].size = 48;  // one event only: the size is not trusted
  song.tracks[1].events = {{0x40, 1, 1, 0x64}, kEnd};
  std::vector<std::uint8_t> bytes = song.bytes();
  auto read = smf::readPlaybackSong(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->tracks.size(), 2u);
  EXPECT_EQ(read->tracks[0].eventCount, 3u);
  EXPECT_EQ(read->tracks[1].events[0], 0x40);
}

TEST(SetupBlock, SetupSentBeforeTheSongInOneMeasureAtASlowerTempo) {
  SetupImage image;
  SongPlan song = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
  song.setupName = "SONG.CM6";
  SmfListing listing = renderedListing(song.bytes(), image.bytes);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 3u);
  // Ticks each message gets: the reset waits longest, the PCM messages need least.
  std::vector<int> shares = {7, 1};
  shares.insert(shares.end(), 65, 2);
  shares.push_back(1);
  shares.insert(shares.end(), 17, 2);
  shares.insert(shares.end(), 18, 1);
  const std::vector<std::string>& setup = listing.tracks[1];
  ASSERT_EQ(setup.size(), 2 + shares.size());
  EXPECT_EQ(setup[0], textMeta(0, 3, "SysEx from control file"));
  EXPECT_EQ(setup[1], "0: F0 41 10 16 12 7F 00 00 00 01 F7");
  EXPECT_EQ(setup[2],
            "7: F0 41 10 16 12 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 10 10 10 10 10 10 10 10 00 "
            "60 F7");
  int tick = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    EXPECT_EQ(setup[1 + i].substr(0, setup[1 + i].find(':')), std::to_string(tick)) << i;
    tick += shares[i];
  }
  EXPECT_EQ(tick, 191);
  EXPECT_EQ(setup.back(), "192: FF 2F");
  EXPECT_EQ(listing.tracks[0][3], "0: FF 51 34 9E 00");
  EXPECT_EQ(listing.tracks[0][4], "191: FF 51 07 A1 20");
  EXPECT_EQ(listing.tracks[2][0], "192: 90 3C 64");

  // A header of n/1 has setup measures of n whole notes.
  song.numerator = 2;
  song.denominator = 1;
  listing = renderedListing(song.bytes(), image.bytes);
  ASSERT_TRUE(listing.valid);
  EXPECT_EQ(listing.tracks[0][1], "0: FF 58 02 00 18 08");
  EXPECT_EQ(listing.tracks[1].back(), "384: FF 2F");
  EXPECT_EQ(listing.tracks[2][0], "384: 90 3C 64");

  // The setup measure is 4/4 whatever the song's signature, which starts after it.
  song.numerator = 3;
  song.denominator = 4;
  listing = renderedListing(song.bytes(), image.bytes);
  ASSERT_TRUE(listing.valid);
  EXPECT_EQ(listing.tracks[0][1], "0: FF 58 04 02 18 08");
  EXPECT_EQ(listing.tracks[0][5], "192: FF 58 03 02 18 08");

  // An image too short to hold the PCM system area gives no setup.
  image.bytes.resize(0x5842);
  EXPECT_EQ(renderedListing(song.bytes(), image.bytes).tracks.size(), 2u);
}

// The bytes of a listed SysEx after its DT1 head (F0 41 10 42 12), without its checksum and F7.
std::string dataSetBody(const std::string& event) {
  std::size_t head = event.find("F0 41 10 42 12 ");
  if (head == std::string::npos || event.size() < head + 15 + 6) return event;
  return event.substr(head + 15, event.size() - (head + 15) - 6);
}

TEST(SetupBlock, GsSetupFileSentFirstAsNibbles) {
  std::vector<std::uint8_t> gsd = gsSetupFile();
  SongPlan song = oneTrack({{0x3C, 1, 1, 0x64}, kEnd});
  SmfListing listing = renderedListing(song.bytes(), {}, gsd);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 3u);
  const std::vector<std::string>& setup = listing.tracks[1];
  // Reset, tune, volume/key shift/pan, 7 reverb and 8 chorus bytes, voice reserve, 16 parts of two
  // messages, 2 drum maps of eight: 69 messages in one 4/4 measure.
  ASSERT_EQ(setup.size(), 1 + 69 + 1u);
  EXPECT_EQ(setup[1], "0: F0 41 10 42 12 40 00 7F 00 41 F7");
  EXPECT_EQ(dataSetBody(setup[2]), "40 00 00 20 21 22 23");
  EXPECT_EQ(setup[2].substr(setup[2].size() - 5), "3A F7");
  EXPECT_EQ(dataSetBody(setup[3]), "40 00 04 24");
  EXPECT_EQ(dataSetBody(setup[5]), "40 00 06 26");
  EXPECT_EQ(dataSetBody(setup[6]), "40 01 30 27");
  EXPECT_EQ(dataSetBody(setup[20]), "40 01 3F 35");
  // Voice reserve from byte 0x79 of each part block, the part on channel 10 first.
  std::string reserve = "40 01 10";
  for (int part : {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", (0x36 + 0x7A * part + 0x79) & 0x7F);
    reserve += hex;
  }
  EXPECT_EQ(dataSetBody(setup[21]), reserve);
  // Channel 1's part (the second block of the module) and channel 10's (its first); channel 10's
  // block starts at file offset 0x480, so its bytes are their own offsets in the block.
  EXPECT_EQ(dataSetBody(setup[22]).substr(0, 8), "48 02 70");
  EXPECT_EQ(dataSetBody(setup[23]).substr(0, 8), "48 03 70");
  EXPECT_EQ(dataSetBody(setup[40]),
            "48 01 10 "
            "00 00 00 01 0A 0A 0A 0A 00 02 0B 00 01 06 07 08 "  // 00, 01, bits of 03..12, 02, 13..18
            "01 09 01 0C 01 0B 01 0A 01 0D 01 0E "              // 19, 1C, 1B, 1A, 1D, 1E
            "02 01 02 02 02 03 02 04 02 05 02 06 02 07 02 08 02 09 02 0A 00 00 00 00 "
            "02 0B 02 0C 02 0D 02 0E 02 0F 03 00 03 01 03 02 03 03 03 04 03 05 03 06 01 0F 02 00 "
            "03 07 03 08 03 09 00 00 03 0A 03 0B 03 0C 03 0D 03 0E 03 0F 04 00 04 01 "  // controller 1
            "04 02 04 03 04 04 00 00 04 05 04 06 04 07 04 08 04 09 04 0A 04 0B 04 0C");
  EXPECT_EQ(dataSetBody(setup[41]).substr(0, 32), "48 02 10 04 0D 04 0E 04 0F 04 00");  // 40 in controller 3
  // Drum map 1: keys 27..108 from file offset 0x7D6, four bytes a key; zeros outside.
  std::string levels = dataSetBody(setup[54]);
  EXPECT_EQ(levels.substr(0, 8), "49 02 00");
  EXPECT_EQ(levels.substr(9 + 3 * 52, 17), "00 00 05 06 05 0A");  // keys 26, 27 (0x7D6), 28 (0x7DA)
  EXPECT_EQ(dataSetBody(setup[56]).substr(0, 8), "49 06 00");
  EXPECT_EQ(dataSetBody(setup[69]).substr(0, 8), "49 1B 00");
  EXPECT_EQ(setup.back(), "192: FF 2F");
  EXPECT_EQ(listing.tracks[2][0], "192: 90 3C 64");

  // With a CM6 setup too, the GS group comes first, then the CM6 group with its own reset.
  SetupImage image;
  listing = renderedListing(song.bytes(), image.bytes, gsd);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks[1].size(), 1 + 69 + 103 + 1u);
  EXPECT_EQ(listing.tracks[1][1].substr(listing.tracks[1][1].find(':')),
            ": F0 41 10 42 12 40 00 7F 00 41 F7");
  EXPECT_NE(listing.tracks[1][70].find(": F0 41 10 16 12 7F 00 00 00 01 F7"), std::string::npos);
  EXPECT_EQ(listing.tracks[1].back(), "192: FF 2F");

  // A file without the signature gives no setup.
  gsd[0x0E] = 'X';
  EXPECT_EQ(renderedListing(song.bytes(), {}, gsd).tracks.size(), 2u);
}

}  // namespace
}  // namespace tonex::fixture
