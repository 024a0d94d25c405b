// The same-measure shifter against the plain walks it stands for: every insertion walks the rest of
// the track and moves the positions of the same-measure events of its measure or later, until a walk
// finds nothing to move. Both run on the same random tracks and must leave the same bytes.
#include "song/same_measure_shifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "song/rcp_layout.h"
#include "song/track_events.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

// The walks as the conversion was first designed: straightforward and quadratic.
class ReferenceShifter {
 public:
  ReferenceShifter(std::uint8_t* events, std::size_t count) : events_(events), count_(count) {}

  void shiftNumbers(int measures) {
    pending_ = false;
    for (std::size_t i = 0; i < count_ && !endsTrack(events_[i * kEventSize]); ++i) {
      std::uint8_t* event = events_ + i * kEventSize;
      if (event[0] != kCmdSameMeasure) continue;
      setSameMeasureNumber(event, sameMeasureNumber(event) + measures);
      pending_ = true;
    }
  }

  void shiftPositions(int fromMeasure, int bytes, std::size_t fromEvent) {
    if (!pending_) return;
    pending_ = false;
    for (std::size_t i = fromEvent; i < count_ && !endsTrack(events_[i * kEventSize]); ++i) {
      std::uint8_t* event = events_ + i * kEventSize;
      if (event[0] != kCmdSameMeasure || sameMeasureNumber(event) < fromMeasure) continue;
      addSameMeasurePosition(event, bytes);
      pending_ = true;
    }
  }

  bool pending() const { return pending_; }

 private:
  std::uint8_t* events_;
  std::size_t count_;  // the whole event area; the walks stop at its end or at an end of track
  bool pending_ = true;
};

TEST(SameMeasureShifter, MovesThePositionOfLaterMeasuresOnly) {
  // FC 34 A9 12: measure 308, position 0x12A8. Eight bytes inserted in measure 1 give FC 34 B1 12.
  std::vector<std::uint8_t> events = {0xFC, 0x34, 0xA9, 0x12, 0xFC, 0x00, 0x30, 0x00, 0xFE, 0xFE, 0xFE, 0xFE};
  SameMeasureShifter shifter(events.data(), eventsBeforeEnd(events.data(), 3));
  shifter.shiftPositions(1, 4, 0);
  shifter.shiftPositions(1, 4, 0);
  shifter.settle(0);
  shifter.settle(1);
  EXPECT_EQ(events, (std::vector<std::uint8_t>{0xFC, 0x34, 0xB1, 0x12, 0xFC, 0x00, 0x30, 0x00, 0xFE, 0xFE,
                                               0xFE, 0xFE}));
  EXPECT_EQ(sameMeasureNumber(events.data()), 308);
}

TEST(SameMeasureShifter, RaisedMeasureNumbersThatOutgrowTenBitsEndTheRun) {
  std::vector<std::uint8_t> events = {0xFC, 0xFE, 0x07, 0x10, 0xFC, 0x05, 0x00, 0x00};  // 1022 and 5
  std::vector<std::uint8_t> fits = events;
  SameMeasureShifter(fits.data(), 2).shiftNumbers(1);
  EXPECT_EQ(sameMeasureNumber(fits.data()), 1023);
  EXPECT_EQ(fits[2] & 0xFC, 0x04);  // the position bits of the gate byte are kept
  EXPECT_EQ(sameMeasureNumber(fits.data() + 4), 6);
  try {
    SameMeasureShifter(events.data(), 2).shiftNumbers(2);  // 1024 would wrap to measure 0
    FAIL() << "no fault";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.status(), 1);
    EXPECT_EQ(fixture::consoleText(end), asLine(texts::kTrackTooLarge));
  }
  EXPECT_EQ(sameMeasureNumber(events.data() + 4), 5);  // nothing was changed
}

// One random event: many same-measure events with numbers near the measure count, so that walks
// both find and miss them, and now and then an end of track with more events after it.
void randomEvent(std::mt19937& random, std::uint8_t* event, int numberRange) {
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<int> byte(0, 255);
  int k = kind(random);
  event[1] = static_cast<std::uint8_t>(byte(random));
  event[2] = static_cast<std::uint8_t>(byte(random));
  event[3] = static_cast<std::uint8_t>(byte(random));
  if (k < 30) {
    event[0] = kCmdSameMeasure;
    int number = std::uniform_int_distribution<int>(0, numberRange)(random);
    setSameMeasureNumber(event, number);
  } else if (k < 45) {
    event[0] = kCmdMeasureEnd;
  } else if (k < 47) {
    event[0] = k == 45 ? 0xFE : 0xFF;
  } else {
    event[0] = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 0xFB)(random));
  }
}

TEST(SameMeasureShifter, GivesThePositionsOfTheWalksOnRandomTracks) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::size_t total = std::uniform_int_distribution<std::size_t>(0, 120)(random);
    // Part data: measure numbers raised first (as embedding does), then its bytes in front of all.
    // The raised numbers still fit 10 bits (a number that would not ends the run).
    int partMeasures = 0;
    if (round % 4 == 1)
      partMeasures = std::uniform_int_distribution<int>(1, round % 8 == 1 ? 1000 : 3)(random);
    int numberRange = round % 3 == 0 ? 1023 : std::uniform_int_distribution<int>(1, 40)(random);
    numberRange = std::min(numberRange, 1023 - partMeasures);
    std::vector<std::uint8_t> fast(total * kEventSize);
    for (std::size_t i = 0; i < total; ++i) randomEvent(random, fast.data() + i * kEventSize, numberRange);
    std::vector<std::uint8_t> slow = fast;
    const std::vector<std::uint8_t> original = fast;

    std::size_t count = eventsBeforeEnd(fast.data(), total);
    SameMeasureShifter shifter(fast.data(), count);
    ReferenceShifter reference(slow.data(), total);
    if (partMeasures != 0) {
      shifter.shiftNumbers(partMeasures);
      reference.shiftNumbers(partMeasures);
      int partBytes = 4 * std::uniform_int_distribution<int>(1, 20000)(random);
      shifter.shiftPositions(0, partBytes, 0);
      reference.shiftPositions(0, partBytes, 0);
      ASSERT_EQ(shifter.pending(), reference.pending()) << "round " << round;
    }
    // The conversion's walk: measures counted, each same-measure event settled before it is copied,
    // and after some events one or two insertions in front of the next one.
    int measure = 1;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t command = fast[i * kEventSize];
      if (isMeasureBoundary(command)) ++measure;
      if (command == kCmdSameMeasure) shifter.settle(i);
      int insertions = std::uniform_int_distribution<int>(0, 9)(random);
      for (int k = 0; k < insertions && k < 2; ++k) {
        shifter.shiftPositions(measure + partMeasures, 4, i + 1);
        reference.shiftPositions(measure + partMeasures, 4, i + 1);
        ASSERT_EQ(shifter.pending(), reference.pending()) << "round " << round << " event " << i;
      }
    }
    ASSERT_EQ(fast, slow) << "round " << round << ", " << total << " events";
    // Nothing after the end of the track is touched.
    for (std::size_t b = count * kEventSize; b < fast.size(); ++b) ASSERT_EQ(fast[b], original[b]);
  }
}

}  // namespace
}  // namespace tonex
