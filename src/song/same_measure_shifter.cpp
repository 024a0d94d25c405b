#include "song/same_measure_shifter.h"

#include <algorithm>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "song/rcp_layout.h"

namespace tonex {

SameMeasureShifter::SameMeasureShifter(std::uint8_t* events, std::size_t count)
    : events_(events), count_(count), largestFrom_(count + 1, -1) {
  findLargestNumbers();
}

void SameMeasureShifter::findLargestNumbers() {
  largestFrom_[count_] = -1;
  for (std::size_t i = count_; i-- > 0;) {
    const std::uint8_t* event = events_ + i * kEventSize;
    int number = event[0] == kCmdSameMeasure ? sameMeasureNumber(event) : -1;
    largestFrom_[i] = std::max(largestFrom_[i + 1], number);
  }
}

void SameMeasureShifter::shiftNumbers(int measures) {
  // largestFrom_[0] is -1 when the track holds no same-measure event: nothing can outgrow 10 bits.
  if (largestFrom_[0] >= 0 && largestFrom_[0] + measures >= kMeasureNumbers) {
    fail(asLine(TextId::kTrackTooLarge));
  }
  pending_ = false;
  for (std::size_t i = 0; i < count_; ++i) {
    std::uint8_t* event = events_ + i * kEventSize;
    if (event[0] != kCmdSameMeasure) continue;
    setSameMeasureNumber(event, sameMeasureNumber(event) + measures);
    pending_ = true;
  }
  findLargestNumbers();
}

void SameMeasureShifter::shiftPositions(int fromMeasure, int bytes, std::size_t fromEvent) {
  if (!pending_) return;
  std::size_t from = std::min(fromEvent, count_);
  // The walk from `from` would adjust something exactly when a same-measure event from there on has
  // a number of fromMeasure or more; if none has, it adjusts nothing and ends the walks of the track.
  pending_ = largestFrom_[from] >= fromMeasure;
  if (pending_) addShift(fromMeasure, bytes);
}

void SameMeasureShifter::addShift(int fromMeasure, int bytes) {
  // fromMeasure is at most the largest number here (below 1024); one below 0 concerns every number.
  for (int i = std::max(fromMeasure, 0) + 1; i <= kMeasureNumbers; i += i & -i) {
    shifts_[i] += static_cast<std::uint32_t>(bytes);
  }
}

std::uint32_t SameMeasureShifter::shiftFor(int measureNumber) const {
  std::uint32_t sum = 0;
  for (int i = measureNumber + 1; i > 0; i -= i & -i) sum += shifts_[i];
  return sum;
}

void SameMeasureShifter::settle(std::size_t event) {
  if (event >= count_) return;
  std::uint8_t* bytes = events_ + event * kEventSize;
  if (bytes[0] != kCmdSameMeasure) return;
  std::uint32_t shift = shiftFor(sameMeasureNumber(bytes));
  // The position word takes the sum modulo 65536, as the same additions one by one would.
  if (shift != 0) addSameMeasurePosition(bytes, static_cast<int>(shift & 0xFFFF));
}

}  // namespace tonex
