// The filler of rests that stands for part data in the tracks after the first, and the placing of
// part data at the start of a track being converted.
#include "song/part_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "song/rewrite_harness.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

using fixture::Event;
using fixture::measureEnd;
using fixture::note;
using fixture::sameMeasure;
using testing::RewriteHarness;

const Event kEnd = fixture::endOfTrack();
Event rest(std::uint8_t steps) { return note(60, steps, 0, 0); }
Event stepped(std::uint8_t command, std::uint8_t steps) { return {command, steps, 0, 0}; }

// Part data as partDataFrom holds it: the events, then four 0xFE bytes.
PartData heldPart(const std::vector<Event>& events) {
  PartData part;
  part.events = fixture::eventBytes(events);
  part.length = static_cast<std::uint16_t>(part.events.size());
  part.events.insert(part.events.end(), {0xFE, 0xFE, 0xFE, 0xFE});
  return part;
}

// The same with its filler built.
PartData partOf(const std::vector<Event>& events) {
  PartData part = heldPart(events);
  EXPECT_TRUE(buildPartFiller(part));
  return part;
}

std::vector<Event> eventsOf(const std::vector<std::uint8_t>& bytes, std::size_t length) {
  std::vector<Event> events;
  for (std::size_t i = 0; i + 4 <= length; i += 4) {
    events.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
  }
  return events;
}

std::vector<Event> repeated(std::size_t count, const Event& event) {
  return std::vector<Event>(count, event);
}
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PartFiller, StandsForThePartDataMeasureForMeasure) {
  struct Case {
    const char* name;
    std::vector<Event> part;
    std::vector<Event> filler;
    int measures;
  };
  const Event n96 = note(64, 96, 90, 100);
  const Event n255 = note(64, 255, 90, 100);
  const Event oddMeasureEnd = {0xFD, 1, 2, 3};
  const std::vector<Case> cases = {
      {"192 as soon as the time passes it, the rest at the measure end",
       {n96, n96, n96, measureEnd()},
       {rest(192), rest(96), measureEnd()},
       1},
      {"exactly 192 is one rest", {n96, n96, measureEnd()}, {rest(192), measureEnd()}, 1},
      {"an unclosed last measure ends with its rest",
       {note(60, 48, 1, 1), measureEnd(), note(60, 48, 1, 1)},
       {rest(48), measureEnd(), rest(48)},
       1},
      {"measure ends are kept as they are and counted; empty measures get no rest",
       {measureEnd(), oddMeasureEnd},
       {measureEnd(), oddMeasureEnd},
       2},
      {"steps of every command below 0xF5 and of 0xF6, 0xF7 count; the others are left out",
       {stepped(0xE6, 10), stepped(0xF5, 100), stepped(0xEB, 20), stepped(0xF6, 30), stepped(0xF7, 40),
        stepped(0xF8, 100), stepped(0xFA, 50), stepped(0xFB, 100), measureEnd()},
       {rest(100), measureEnd()},
       1},
      {"one subtraction per event; what is left over goes in rests of at most 192",
       {n255, n255, n255, n255, measureEnd(), n255, n255, n255, n255},  // 63, 126, 189, 252 left
       {rest(192), rest(192), rest(192), rest(192), rest(192), rest(60), measureEnd(), rest(192), rest(192),
        rest(192), rest(192), rest(192), rest(60)},
       1},
      {"the walk ends at the first end of track", {n96, kEnd, n96, measureEnd()}, {rest(96)}, 0},
      {"the walk ends at the first 0xFF as at an end of track",
       {n96, stepped(0xFF, 3), n96, measureEnd()},
       {rest(96)},
       0},
      {"time-neutral commands alone give no filler", {stepped(0xF5, 100), stepped(0xF8, 3)}, {}, 0},
      // A same-measure event plays a measure of the part data again, found by its position in track 1
      // (44 + the offset of the measure's first event): rests as long as that measure and a measure end.
      {"a repeated measure is as long as the measure it repeats",
       {n96, n96, measureEnd(), note(60, 48, 1, 1), measureEnd(), sameMeasure(0, 44), sameMeasure(1, 56)},
       {rest(192), measureEnd(), rest(48), measureEnd(), rest(192), measureEnd(), rest(48), measureEnd()},
       4},
      {"the time before it is kept; the repeated measure ends at the next same-measure event",
       {note(60, 30, 1, 1), sameMeasure(0, 44), n96, measureEnd()},
       {rest(30), rest(30), measureEnd(), rest(96), measureEnd()},
       2},
      {"a measure that follows a same-measure event starts there and can be repeated",
       {n96, sameMeasure(0, 44), note(60, 48, 1, 1), measureEnd(), sameMeasure(2, 52)},
       {rest(96), rest(96), measureEnd(), rest(48), measureEnd(), rest(48), measureEnd()},
       3},
      {"an unclosed last measure repeated",
       {n255, sameMeasure(0, 44)},
       {rest(192), rest(63), rest(192), rest(63), measureEnd()},
       1},
  };
  for (const Case& c : cases) {
    PartData part = partOf(c.part);
    EXPECT_EQ(eventsOf(part.filler, part.fillerLength), c.filler) << c.name;
    EXPECT_EQ(part.fillerLength, 4 * c.filler.size()) << c.name;
    EXPECT_EQ(part.filler.size(), part.fillerLength + 4u) << c.name;
    EXPECT_EQ(eventsOf(part.filler, part.filler.size()).back(), kEnd) << c.name;
    EXPECT_EQ(part.measures, c.measures) << c.name;
  }
}

TEST(PartFiller, ASameMeasureEventThatLeadsNowhereIsRefused) {
  const std::vector<Event> measures = {note(60, 96, 90, 100), measureEnd(), note(62, 96, 90, 100),
                                       measureEnd()};
  struct Case {
    const char* name;
    Event event;
  };
  const Case cases[] = {
      {"before the part data", sameMeasure(0, 40)},
      {"at the same-measure event itself, past the measures", sameMeasure(2, 60)},
      {"past the part data", sameMeasure(3, 64)},
      {"inside a measure", sameMeasure(0, 48)},
      {"far outside", sameMeasure(0, 0xFFFC)},
  };
  for (const Case& c : cases) {
    PartData part = heldPart(measures + std::vector<Event>{c.event});
    EXPECT_FALSE(buildPartFiller(part)) << c.name;
  }
  PartData chained = heldPart(measures + std::vector<Event>{sameMeasure(0, 44), sameMeasure(2, 60)});
  EXPECT_FALSE(buildPartFiller(chained)) << "at another same-measure event";
  PartData second = heldPart(measures + std::vector<Event>{sameMeasure(1, 52)});
  EXPECT_TRUE(buildPartFiller(second)) << "the second measure";
}

TEST(PartFiller, LongerThan65484BytesEndsTheRun) {
  // n events of 255 steps give n rests on the way and 63 n steps left over: 12326 give 16371 rests,
  // exactly 65484 bytes; 12327 one more.
  const Event n255 = note(64, 255, 90, 100);
  EXPECT_EQ(partOf(repeated(12326, n255)).fillerLength, 65484);
  try {
    partOf(repeated(12327, n255));
    FAIL() << "no fault";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.status(), 1);
    EXPECT_EQ(fixture::consoleText(end), asLine(texts::kTrackTooLarge));
  }
}

// Two measures of part data (20 bytes) and their filler (16 bytes).
const std::vector<Event> kPart = {note(60, 96, 90, 100), note(62, 96, 90, 100), measureEnd(),
                                  note(64, 192, 180, 100), measureEnd()};
const std::vector<Event> kFiller = {rest(192), measureEnd(), rest(192), measureEnd()};

TEST(EmbedPartData, OpensTrackOneWithThePartDataAndOtherTracksWithTheFiller) {
  RewriteHarness h;
  h.state->part = partOf(kPart);
  ASSERT_EQ(eventsOf(h.state->part.filler, h.state->part.fillerLength), kFiller);
  const std::vector<Event> song = {note(67, 48, 40, 100), sameMeasure(5, 200), sameMeasure(0, 44)};
  // Measure 5 now reads 7 (0 reads 2); positions grow by the bytes placed in front.
  EXPECT_EQ(h.rewrite(song, 1).events, (kPart + std::vector<Event>{note(67, 48, 40, 100), sameMeasure(7, 220),
                                                                   sameMeasure(2, 64), kEnd}));
  EXPECT_EQ(
      h.rewrite(song, 2).events,
      (kFiller + std::vector<Event>{note(67, 48, 40, 100), sameMeasure(7, 216), sameMeasure(2, 60), kEnd}));
  // An empty track stays empty; track 1 gets the part data all the same.
  EXPECT_EQ(h.rewrite({}, 3).events, std::vector<Event>{kEnd});
  EXPECT_EQ(h.rewriteBytes({0x3C, 1}, 3, 1).events, std::vector<Event>{kEnd});  // no whole event
  EXPECT_EQ(h.rewrite({}, 1).events, (kPart + std::vector<Event>{kEnd}));
}

TEST(EmbedPartData, InitialInsertionMovesOnlyTheRaisedMeasuresFromItsOwnOn) {
  RewriteHarness h;
  h.state->part = partOf(kPart);
  h.startChannelWith(1, 2, 7, 1);
  // Raised to 2, 3 and 7: the insertion in the song's measure 1 (measure 3 of the output) moves the
  // events numbered 3 or more by 8 more bytes.
  auto result =
      h.rewrite({note(67, 48, 40, 100), sameMeasure(0, 44), sameMeasure(1, 100), sameMeasure(5, 200)});
  EXPECT_EQ(result.events,
            (kPart + std::vector<Event>{fixture::controlChange(0, 2), fixture::programChange(7),
                                        note(67, 48, 40, 100), sameMeasure(2, 64), sameMeasure(3, 128),
                                        sameMeasure(7, 228), kEnd}));
}

TEST(EmbedPartData, LargestPartDataLeavesRoomForTheEndOfTrackOnly) {
  RewriteHarness h;
  h.state->part = partOf(repeated(16371, measureEnd()));  // 65484 bytes
  EXPECT_EQ(h.rewrite({}, 1).events.size(), 16372u);
  EXPECT_THROW(h.rewrite({note(60, 0, 0, 0)}, 1), ProgramExit);
}

}  // namespace
}  // namespace tonex
