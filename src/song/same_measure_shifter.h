// Keeping the same-measure events of one track pointing at their measures.
//
// A same-measure event names a measure by its number and by the byte position of the measure's start
// in the track. Every event inserted in front of a measure moves that start, so each insertion made
// while measure m is being converted adds its length to the position of every later same-measure
// event whose measure number is m or more. Walking the rest of the track for every insertion would be
// quadratic in a long track with many insertions; this keeps the insertions as pending shifts instead
// and settles each same-measure event once, when the conversion reaches it.
//
// The result is that of the walks: an event is settled just before it is copied, so it receives
// exactly the shifts of the insertions made in front of it, each when the shift's measure is at most
// its number (the walk's own test); the numbers never change meanwhile, as every shift is a multiple
// of 4 and leaves alone the two low bits of the position word that hold the number's high bits, and a
// sum modulo 65536 equals the additions one by one. The walks' short-cut changes nothing either: a
// walk adjusts nothing only when no same-measure event from its start on has a number of its measure
// or more, and every later insertion starts no earlier with a measure no lower (the count only grows
// and cannot wrap in fewer than 16384 events), so its walk would adjust nothing; pending() is exactly
// that walk's answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonex {

class SameMeasureShifter {
 public:
  // Takes the `count` events at `events` that lie before the end of the track (see eventsBeforeEnd);
  // nothing else is ever looked at. The events must stay in place while the shifter is used.
  SameMeasureShifter(std::uint8_t* events, std::size_t count);

  // Adds `measures` to the measure number of every same-measure event (embedded part data puts its
  // measures in front of the song's). A number that would no longer fit its 10 bits ends the run
  // with TextId::kTrackTooLarge as a line, before any number changes:
  // a wrapped number would name the wrong measure. Afterwards pending() tells whether any
  // same-measure event exists at all. REQUIRES: no shift recorded yet.
  void shiftNumbers(int measures);

  // `bytes` (a multiple of 4) were inserted in front of input event `fromEvent` while measure count
  // `fromMeasure` was being converted: every same-measure event from `fromEvent` on whose measure
  // number is at least `fromMeasure` gets `bytes` added to its position. Does nothing once pending()
  // is false. REQUIRES: `fromEvent` lies after every event already settled.
  void shiftPositions(int fromMeasure, int bytes, std::size_t fromEvent);

  // Applies to the same-measure event `event` the shifts recorded so far that concern it. Called
  // once for each same-measure event, in the order of the track, before it is copied.
  void settle(std::size_t event);

  // False once no same-measure event still to come can need an adjustment.
  bool pending() const { return pending_; }

 private:
  static constexpr int kMeasureNumbers = 1024;  // measure numbers have 10 bits

  void findLargestNumbers();
  void addShift(int fromMeasure, int bytes);
  std::uint32_t shiftFor(int measureNumber) const;

  std::uint8_t* events_;
  std::size_t count_;
  // largestFrom_[i]: the largest measure number of the same-measure events from event i on; -1 for
  // none. It answers whether an insertion in front of event i finds anything to adjust.
  std::vector<int> largestFrom_;
  // A Fenwick tree over measure numbers: the sum of the shifts recorded for numbers up to each one.
  std::array<std::uint32_t, kMeasureNumbers + 1> shifts_{};
  bool pending_ = true;
};

}  // namespace tonex
