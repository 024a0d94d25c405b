// The pre-scan finds, per channel, the track with the song's earliest sounding note.
#include "song/prescan.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::Event;
using fixture::measureEnd;
using fixture::note;

struct ScannedTrack {
  int track;
  // Counted from 0: byte 0 puts the track on channel 1, the one the cases look at.
  std::uint8_t channelByte;
  std::vector<Event> events;
};

struct Case {
  const char* name;
  std::vector<ScannedTrack> tracks;  // scanned in this order, as the song's tracks are
  // Measures count from 1 and steps from 0 within each, so {0, 0, 0} means that no note was found.
  FirstNote expected;                // for channel 1
};

Event command(std::uint8_t code, std::uint8_t step) { return {code, step, 0, 0}; }

FirstNote scan(const std::vector<ScannedTrack>& tracks) {
  FirstNotes firstNotes{};
  for (const ScannedTrack& t : tracks) {
    std::vector<std::uint8_t> bytes = fixture::eventBytes(t.events);
    bytes.insert(bytes.end(), {0xFE, 0xFE, 0xFE, 0xFE});
    prescanTrack(t.track, t.channelByte, bytes, firstNotes);
  }
  return firstNotes[1];
}

TEST(Prescan, FindsTheEarliestSoundingNoteOfEachChannel) {
  const Event sound = note(60, 0, 40, 100);
  // In the third case the two silent notes advance 10 + 20 steps, giving step 30 of measure 1. In
  // the fourth the silent note's 10 steps are dropped when the same-measure event opens measure 2,
  // and F6 then adds 5, giving {1, 2, 5}.
  const std::vector<Case> cases = {
      {"an earlier measure wins over a lower track",
       {{2, 0, {measureEnd(), sound}}, {5, 0, {note(60, 96, 0, 100), sound}}},
       {5, 1, 96}},
      {"at the same place the lower track stays", {{3, 0, {sound}}, {4, 0, {sound}}}, {3, 1, 0}},
      {"notes without gate or velocity are passed over, their steps count",
       {{1, 0, {note(60, 10, 0, 100), note(60, 20, 40, 0), sound}}},
       {1, 1, 30}},
      {"a same-measure event counts as a measure",
       {{1, 0, {note(60, 10, 0, 0), fixture::sameMeasure(0, 44), command(0xF6, 5), sound}}},
       {1, 2, 5}},
      {"steps of F5 and F8..FB do not count",
       {{1, 0, {command(0xF5, 9), command(0xF8, 9), command(0xFB, 9), command(0xF7, 3), sound}}},
       {1, 1, 3}},
      {"a track that is off takes no part", {{1, 255, {sound}}, {2, 0, {measureEnd(), sound}}}, {2, 2, 0}},
      {"a channel byte of 32 and more names no channel", {{1, 32, {sound}}, {2, 200, {sound}}}, {0, 0, 0}},
      {"channel changes are not followed", {{1, 1, {fixture::channelChange(1), sound}}}, {0, 0, 0}},
      {"events after the end of track are not looked at",
       {{1, 0, {fixture::endOfTrack(), sound}}},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    FirstNote first = scan(c.tracks);
    EXPECT_EQ(first.track, c.expected.track) << c.name;
    EXPECT_EQ(first.measure, c.expected.measure) << c.name;
    EXPECT_EQ(first.step, c.expected.step) << c.name;
  }
}

}  // namespace
}  // namespace tonex
