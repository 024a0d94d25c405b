// Small songs and every event they render to, one behaviour per case.
#include <gtest/gtest.h>

#include "player/playback_fixture.h"
#include "player/smf_renderer.h"

namespace tonex::fixture {
namespace {

using Listing = std::vector<std::string>;

TrackPlan track(std::vector<Unit> events, std::uint8_t channel = 0) {
  TrackPlan plan;
  plan.channel = channel;
  plan.events = std::move(events);
  return plan;
}

SongPlan oneTrack(std::vector<Unit> events, std::uint8_t channel = 0) {
  SongPlan song;
  song.tracks.push_back(track(std::move(events), channel));
  return song;
}

const Listing kOpening = {"0: FF 03", "0: FF 58 04 02 18 08", "0: FF 59 00 00", "0: FF 51 07 A1 20"};

Listing conductor(Listing after) {
  Listing all = kOpening;
  all.insert(all.end(), after.begin(), after.end());
  return all;
}

struct Case {
  const char* name;
  SongPlan song;
  std::size_t track;  // index in the SMF; 0 is the conductor
  Listing expected;
  std::size_t trackCount = 0;  // tracks in the SMF, when the case is about them
};

SongPlan bothPorts() {
  SongPlan song;
  song.tracks.push_back(track({{0x3C, 10, 5, 0x64}, {0xE6, 0, 18, 0}, {0x3C, 10, 5, 0x64}, kEnd}, 0x00));
  song.tracks.push_back(track({{0x90, 4, 0x19, 0x64}, kEnd}, 0x11));
  song.exclusiveMemo[0] = " Part ";
  song.exclusiveTemplate[0] = {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x82, 0x80, 0x81, 0x84, 0xF7};
  return song;
}

// Slot 1 resets a GS module, 2 has a checksum of 0, 3 holds F0 (never sent), 4 is unused, 6 sends
// the channel.
SongPlan userExclusives(std::uint8_t channel, std::vector<Unit> events) {
  SongPlan song = oneTrack(std::move(events), channel);
  song.exclusiveMemo = {"GS Reset", "Zero", "Bad"};
  song.exclusiveTemplate[0] = {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F, 0x00, 0x84, 0xF7};
  song.exclusiveTemplate[1] = {0x83, 0x80, 0x81, 0x84};
  song.exclusiveTemplate[2] = {0x41, 0xF0, 0x10, 0xF7};
  song.exclusiveTemplate[5] = {0x82, 0xF7};
  return song;
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"a long gate overlaps; a key struck while it sounds ends at its new gate",
                 oneTrack({{0x3C, 10, 30, 0x64}, {0x3C, 10, 5, 0x50}, {0x3E, 4, 20, 0x46}, kEnd}),
                 1,
                 {"0: 90 3C 64", "15: 90 3C 00", "20: 90 3E 46", "40: 90 3E 00", "40: FF 2F"}});
  all.push_back({"notes without a gate, velocity or room after Key+ and play bias are rests",
                 [] {
                   SongPlan song = oneTrack({{0x3C, 2, 0, 0x64},
                                             {0x3C, 2, 4, 0x00},
                                             {0x3C, 2, 4, 0x80},
                                             {0x7E, 2, 1, 0x64},
                                             {0x3C, 2, 1, 0x64},
                                             kEnd});
                   song.playBias = 0xFF;            // -1
                   song.tracks[0].keyShift = 0x03;  // +3: 7E + 2 is past the last key
                   return song;
                 }(),
                 1,
                 {"8: 90 3E 64", "9: 90 3E 00", "10: FF 2F"}});
  all.push_back({"Key+ and play bias reach the last key; one more is a rest",
                 [] {
                   SongPlan song = oneTrack({{0x7B, 2, 1, 0x64}, {0x7C, 2, 1, 0x64}, kEnd});
                   song.playBias = 0xFD;            // -3
                   song.tracks[0].keyShift = 0x07;  // +7: 7B + 4 is the last key, 7C + 4 is none
                   return song;
                 }(),
                 1,
                 {"0: 90 7F 64", "1: 90 7F 00", "4: FF 2F"}});
  all.push_back({"a track with Key+ bit 7 is never transposed",
                 [] {
                   SongPlan song = oneTrack({{0x24, 2, 1, 0x64}, kEnd});
                   song.playBias = 0x05;
                   song.tracks[0].keyShift = 0x85;
                   return song;
                 }(),
                 1,
                 {"0: 90 24 64", "1: 90 24 00", "2: FF 2F"}});
  all.push_back({"note-offs go to the channel of their time; without a channel the gates wait",
                 oneTrack({{0x3C, 10, 30, 0x64}, {0xE6, 5, 0, 0}, {0xE6, 10, 2, 0}, kEnd}),
                 1,
                 {"0: 90 3C 64", "35: 91 3C 00", "35: FF 2F"}});
  all.push_back({"channel messages; a bad value or an unknown command is passed over",
                 oneTrack({{0xE1, 1, 5, 2},
                           {0xE2, 1, 6, 3},
                           {0xEA, 1, 0x40, 0},
                           {0xEB, 1, 7, 100},
                           {0xEC, 1, 9, 0},
                           {0xED, 1, 0x3C, 0x20},
                           {0xEE, 1, 0, 0x40},
                           {0xEB, 1, 0x80, 0},
                           {0x85, 50, 0, 0},
                           {0xEC, 1, 1, 0},
                           kEnd},
                          0x03),
                 1,
                 {"0: B3 20 02", "0: C3 05", "1: B3 00 03", "1: C3 06", "2: D3 40", "3: B3 07 64", "4: C3 09",
                  "5: A3 3C 20", "6: E3 00 40", "8: C3 01", "9: FF 2F"}});
  all.push_back(
      {"Roland DT1 from the default device and base, then after a base-address change",
       oneTrack(
           {{0xDE, 2, 0x15, 0x02}, {0xDF, 0, 0x10, 0x42}, {0xDD, 0, 0x40, 0x11}, {0xDE, 1, 0x15, 0x02}, kEnd},
           0xFF),
       1,
       {"0: F0 41 10 16 12 00 10 15 02 59 F7", "2: F0 41 10 42 12 40 11 15 02 18 F7", "3: FF 2F"}});
  all.push_back({"Roland checksums of bytes that sum to a multiple of 128 are 0",
                 oneTrack({{0xDE, 1, 0x70, 0x00},
                           {0xDD, 0, 0x40, 0x40},
                           {0xDE, 1, 0x40, 0x40},
                           {0xD2, 1, 0x7F, 0x01},
                           {0xDD, 0, 0x7F, 0x7F},
                           {0xDE, 1, 0x7F, 0x03},
                           kEnd},
                          0xFF),
                 1,
                 {"0: F0 41 10 16 12 00 10 70 00 00 F7", "1: F0 41 10 16 12 40 40 40 40 00 F7",
                  "2: F0 43 10 4C 00 00 7F 01 00 F7", "3: F0 41 10 16 12 7F 7F 7F 03 00 F7", "4: FF 2F"}});
  all.push_back(
      {"Yamaha and MKS-7 parameter messages",
       oneTrack({{0xD0, 1, 0x08, 0x00},
                 {0xD2, 1, 0x01, 0x02},
                 {0xD3, 1, 0x03, 0x04},
                 {0xC0, 1, 0x85, 0x90},
                 {0xC5, 1, 0x02, 0x35},
                 {0xDC, 1, 0x03, 0x04},
                 kEnd},
                0x01),
       1,
       {"1: F0 43 10 4C 08 00 01 02 75 F7", "2: F0 43 10 4C 08 00 03 04 F7", "3: F0 43 11 09 05 10 F7",
        "4: F0 43 11 15 02 05 03 F7", "5: F0 41 32 01 03 04 F7", "6: FF 2F"}});
  all.push_back(
      {"a comment is a text on its track; its continuation's trailing F7 and blanks go",
       oneTrack({{0xF6, 9, ' ', 'H'}, {0xF7, 9, 'i', ' '}, {0xF7, 9, 0xF7, 0xF7}, {0x3C, 1, 1, 0x64}, kEnd}),
       1,
       {"0: FF 01 48 69", "0: 90 3C 64", "1: 90 3C 00", "1: FF 2F"}});
  all.push_back({"external commands, key scans and keys go to the conductor",
                 oneTrack({{0x99, 2, 1, 0},
                           {0xF7, 0, 'a', 'b'},
                           {0xE5, 3, 23, 0},
                           {0xF5, 0x0A, 0, 0},
                           {0xE5, 0, 52, 0},
                           kEnd}),
                 0,
                 conductor({"0: FF 07 52 55 4E 3A 20 61 62", textMeta(2, 7, "KeyScan: Stop playing"),
                            "5: FF 59 FE 00", textMeta(5, 7, "KeyScan: Show 4th track"), "5: FF 2F"})});
  all.push_back({"track exclusive from its continuations; one without any sends nothing",
                 oneTrack({{0x98, 2, 0x19, 0x64},
                           {0xF7, 0, 0x41, 0x10},
                           {0xF7, 0, 0x42, 0x12},
                           {0xF7, 0, 0x83, 0x40},
                           {0xF7, 0, 0x82, 0x80},
                           {0xF7, 0, 0x81, 0x84},
                           {0xF7, 0, 0xF7, 0xF7},
                           {0x98, 3, 0, 0},
                           {0x3C, 1, 1, 0x64},
                           kEnd},
                          0x05),
                 1,
                 {"0: F0 41 10 42 12 40 05 19 64 3E F7", "5: 95 3C 64", "6: 95 3C 00", "6: FF 2F"}});
  // Continuations are the F7 events right after their head in the track: a loop mark, skipped or
  // not, ends them, and an F7 after it is a stray one.
  all.push_back(
      {"a loop end between a track exclusive and an F7 leaves the exclusive without data",
       oneTrack({{0x98, 0x0A, 0x01, 0x02}, loopEnd(2), {0xF7, 0, 0x41, 0x42}, {0x3C, 1, 1, 0x64}, kEnd}),
       1,
       {"10: 90 3C 64", "11: 90 3C 00", "11: FF 2F"}});
  all.push_back({"a loop end after a continuation is not joined to the F7 after it",
                 oneTrack({{0x98, 0x0A, 0x01, 0x02},
                           {0xF7, 0, 0x43, 0x44},
                           loopEnd(2),
                           {0xF7, 0, 0x41, 0x42},
                           {0x3C, 1, 1, 0x64},
                           kEnd}),
                 1,
                 {"0: F0 43 44 F7", "10: 90 3C 64", "11: 90 3C 00", "11: FF 2F"}});
  all.push_back({"a loop played twice sends its exclusive twice, never with the F7 after the loop",
                 oneTrack({kLoopStart,
                           {0x98, 0x0A, 0x01, 0x02},
                           {0xF7, 0, 0x43, 0x44},
                           loopEnd(2),
                           {0xF7, 0, 0x41, 0x42},
                           {0x3C, 1, 1, 0x64},
                           kEnd}),
                 1,
                 {"0: F0 43 44 F7", "10: F0 43 44 F7", "20: 90 3C 64", "21: 90 3C 00", "21: FF 2F"}});
  all.push_back(
      {"a loop start ends a comment's continuations",
       oneTrack({{0xF6, 0, 'a', 'b'}, kLoopStart, {0xF7, 0, 'c', 'd'}, {0x3C, 1, 1, 0x64}, loopEnd(2), kEnd}),
       1,
       {"0: FF 01 61 62", "0: 90 3C 64", "1: 90 3C 00", "1: 90 3C 64", "2: 90 3C 00", "2: FF 2F"}});
  all.push_back(
      {"nested loops with counts",
       oneTrack(
           {kLoopStart, kLoopStart, {0x3C, 2, 1, 0x64}, loopEnd(2), {0x40, 3, 1, 0x64}, loopEnd(3), kEnd}),
       1, [] {
         Listing expected = {};
         for (int pass = 0; pass < 3; ++pass) {
           int at = 7 * pass;
           for (std::string event :
                {"0: 90 3C 64", "1: 90 3C 00", "2: 90 3C 64", "3: 90 3C 00", "4: 90 40 64", "5: 90 40 00"}) {
             expected.push_back(std::to_string(at + std::stoi(event)) + event.substr(event.find(':')));
           }
         }
         expected.push_back("21: FF 2F");
         return expected;
       }()});
  all.push_back({"an infinite loop plays twice; a loop end without a start is passed over",
                 oneTrack({loopEnd(3), kLoopStart, {0x3C, 4, 1, 0x64}, loopEnd(0), kEnd}),
                 1,
                 {"0: 90 3C 64", "1: 90 3C 00", "4: 90 3C 64", "5: 90 3C 00", "8: FF 2F"}});
  all.push_back({"a same-measure reference inside a loop plays the measure on every pass",
                 oneTrack({{0x3C, 10, 5, 0x64}, kMeasureEnd, kLoopStart, sameMeasure(0), loopEnd(2), kEnd}),
                 1,
                 {"0: 90 3C 64", "5: 90 3C 00", "10: 90 3C 64", "15: 90 3C 00", "20: 90 3C 64",
                  "25: 90 3C 00", "30: FF 2F"}});
  // Playing goes on after an end of track: the units after it are played too.
  all.push_back({"a reference inside a referenced measure ends it; an end of track there waits for notes",
                 oneTrack({{0x3C, 4, 2, 0x64},
                           sameMeasure(4),
                           {0x3E, 4, 9, 0x64},
                           kEnd,
                           {0x40, 4, 2, 0x64},
                           sameMeasure(2),
                           kEnd}),
                 1,
                 {"0: 90 3C 64", "2: 90 3C 00", "4: 90 40 64", "6: 90 40 00", "8: 90 3E 64", "17: 90 3E 00",
                  "17: 90 40 64", "19: 90 40 00", "21: 90 3E 64", "30: 90 3E 00", "30: FF 2F"}});
  all.push_back(
      {"a later track's tempo wins at one tick; a gradual change moves in steps until another replaces it",
       [] {
         SongPlan song;
         song.tracks.push_back(
             track({{0xE7, 10, 32, 0}, {0xE7, 8, 128, 255}, {0xE7, 40, 64, 0}, {0x3C, 48, 1, 0x64}, kEnd}));
         song.tracks.push_back(track({{0xE7, 0, 96, 0}, {0x3C, 96, 1, 0x64}, kEnd}));
         return song;
       }(),
       0,
       conductor({"0: FF 51 05 16 15", "12: FF 51 04 DE AC", "14: FF 51 04 AB CA", "16: FF 51 04 7C E5",
                  "18: FF 51 07 A1 20", "106: FF 2F"})});
  all.push_back(
      {"tracks that play side by side still settle a tick's tempo by file order, however far they play",
       [] {
         // The second track's change at 4500 comes after an exclusive whose step is taken late, so
         // it is played before the first track's change at that tick.
         std::vector<Unit> first(18, Unit{0x3C, 250, 0, 0});
         first.insert(first.end(), {{0xE7, 0, 32, 0}, {0x3C, 10, 1, 0x64}, kEnd});
         std::vector<Unit> second(17, Unit{0x3C, 250, 0, 0});
         second.insert(second.end(), {{0x98, 250, 0, 0}, {0xF7, 0, 0x41, 0x42}, {0xE7, 10, 128, 0}, kEnd});
         SongPlan song;
         song.tracks = {track(first), track(second)};
         return song;
       }(),
       0, conductor({"4500: FF 51 03 D0 90", "4510: FF 2F"})});
  all.push_back(
      {"a muted track's measures count in the vote, but none that starts after the song's end",
       [] {
         SongPlan song;
         song.tracks.push_back(track({{0x3C, 48, 1, 0x64}, kMeasureEnd, kEnd}));
         song.tracks.push_back(
             track({{0x3C, 48, 0, 0}, kMeasureEnd, {0x3C, 96, 0, 0}, kMeasureEnd, {0x3C, 144, 0, 0}, kEnd}));
         song.tracks[1].mode = 1;
         return song;
       }(),
       0, conductor({"0: FF 58 01 02 18 08", "48: FF 58 02 02 18 08", "48: FF 2F"})});
  all.push_back({"both ports: every track names its port, a channel change may move it",
                 bothPorts(),
                 1,
                 {"0: FF 21 00", "0: 90 3C 64", "5: 90 3C 00", "10: FF 21 01", "10: 91 3C 64", "15: 91 3C 00",
                  "20: FF 2F"}});
  all.push_back({"both ports: an exclusive's channel counts both ports' channels",
                 bothPorts(),
                 2,
                 {"0: FF 21 01", textMeta(0, 1, "Part"), "0: F0 41 10 42 12 40 11 19 64 32 F7", "4: FF 2F"}});
  SongPlan shiftedPorts = bothPorts();
  shiftedPorts.tracks[1].startShift = 5;
  all.push_back({"both ports: the port is named at the start even when the track starts later",
                 shiftedPorts,
                 2,
                 {"0: FF 21 01", textMeta(5, 1, "Part"), "5: F0 41 10 42 12 40 11 19 64 32 F7", "9: FF 2F"}});
  all.push_back({"user exclusives with their memos; a bad template or value sends nothing",
                 userExclusives(0x00, {{0x90, 1, 0, 0},
                                       {0x91, 1, 0x7F, 0x01},
                                       {0x92, 1, 0, 0},
                                       {0x93, 1, 0, 0},
                                       {0x94, 1, 0x80, 0},
                                       {0x95, 1, 0, 0},
                                       kEnd}),
                 1,
                 {textMeta(0, 1, "GS Reset"), "0: F0 41 10 42 12 40 00 7F 00 41 F7", textMeta(1, 1, "Zero"),
                  "1: F0 7F 01 00 F7", "3: FF 01", "3: F0 F7", "5: FF 01", "5: F0 00 F7", "6: FF 2F"}});
  all.push_back({"a track without a channel sends exclusives but no notes, nor the channel",
                 userExclusives(0xFF, {{0x3C, 1, 1, 0x64}, {0x90, 1, 0, 0}, {0x95, 1, 0, 0}, kEnd}),
                 1,
                 {textMeta(1, 1, "GS Reset"), "1: F0 41 10 42 12 40 00 7F 00 41 F7", "3: FF 2F"}});
  SongPlan shifted;
  shifted.tracks.push_back(track({{0x3C, 4, 2, 0x64}, kEnd}));
  shifted.tracks.push_back(track({{0x3E, 1, 4, 0x64}, {0x40, 3, 1, 0x64}, kEnd}));
  shifted.tracks[0].startShift = 5;
  shifted.tracks[1].startShift = 0xFE;  // -2: what falls before the start sounds at tick 0, in order
  all.push_back({"a positive start shift", shifted, 1, {"5: 90 3C 64", "7: 90 3C 00", "9: FF 2F"}});
  all.push_back({"a negative start shift",
                 shifted,
                 2,
                 {"0: 90 3E 64", "0: 90 40 64", "0: 90 40 00", "2: 90 3E 00", "2: FF 2F"}});
  SongPlan unsignedShifts;  // an old file with a shift of 100: every shift is read unsigned
  unsignedShifts.tracks.push_back(track({{0x3C, 4, 2, 0x64}, kEnd}));
  unsignedShifts.tracks.push_back(track({{0x3E, 4, 2, 0x64}, kEnd}));
  unsignedShifts.tracks[0].startShift = 0x64;
  unsignedShifts.tracks[1].startShift = 0xF7;
  all.push_back({"one start shift outside -99..+99 makes every shift of an old file unsigned",
                 unsignedShifts,
                 2,
                 {"247: 90 3E 64", "249: 90 3E 00", "251: FF 2F"}});
  SongPlan leftOut;
  leftOut.tracks.push_back(track({{0x3C, 4, 2, 0x64}, kEnd}));
  leftOut.tracks[0].mode = 0x01;
  leftOut.tracks.push_back(track({kEnd}));
  leftOut.tracks.push_back(track({kMeasureEnd, kEnd}));
  leftOut.tracks[2].comment = "Three";
  all.push_back(
      {"muted and empty tracks are left out", leftOut, 1, {textMeta(0, 3, "Three"), "0: FF 2F"}, 2});
  return all;
}

TEST(SongEvents, EachCaseRendersExactly) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    SmfListing listing = renderedListing(c.song.bytes());
    ASSERT_TRUE(listing.valid);
    ASSERT_GT(listing.tracks.size(), c.track);
    EXPECT_EQ(listing.tracks[c.track], c.expected);
    if (c.trackCount != 0) {
      EXPECT_EQ(listing.tracks.size(), c.trackCount);
    }
  }
}

}  // namespace
}  // namespace tonex::fixture
