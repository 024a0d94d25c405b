#include "player/event_expander.h"

namespace tonex::smf {
namespace {

constexpr int kInfiniteLoopPasses = 2;
constexpr std::uint64_t kLoopBeatLimit = 4000;  // a loop longer than this in all its passes plays twice
constexpr int kMaxReferenceLinks = 100;
constexpr std::size_t kChainUnknown = SIZE_MAX;
constexpr std::size_t kChainTooLong = SIZE_MAX - 1;

}  // namespace

Event EventExpander::unit(std::size_t index) const {
  const std::uint8_t* at = track_.events + kEventSize * index;
  return {at[0], at[1], at[2], at[3]};
}

// The unit a same-measure event points at: its byte position counts from the track header.
std::size_t EventExpander::referenceTarget(const Event& sameMeasure) const {
  auto offset = static_cast<std::size_t>(sameMeasurePosition(sameMeasure.data()));
  if (offset < kTrackHeaderSize) throw TimingUnknown();
  std::size_t index = (offset - kTrackHeaderSize) / kEventSize;
  if (index >= track_.eventCount) throw TimingUnknown();
  return index;
}

void EventExpander::take(const Event& event, std::size_t unitIndex) {
  lastUnit_ = unitIndex;
  stepSumBeforeLast_ = stepSum_;
  if (countsInMeasureLength(event[0])) stepSum_ += event[1];
}

// A loop end: settles the pass count on the first arrival (byte 1; 0 plays twice; a loop too long
// in all its passes plays twice) and jumps back while passes are left. False: nothing to close.
bool EventExpander::closeLoop(const Event& loopEnd) {
  if (openLoops_ == 0) return false;
  Loop& loop = loops_[openLoops_ - 1];
  if (!loop.counted) {
    std::uint64_t passes = loopEnd[1] == 0 ? kInfiniteLoopPasses : loopEnd[1];
    std::uint64_t bodySteps = stepSum_ - loop.stepsBefore;
    if (passes > kInfiniteLoopPasses && bodySteps * passes >= kLoopBeatLimit * timebase_) {
      passes = kInfiniteLoopPasses;
    }
    loop.counted = true;
    loop.passesLeft = static_cast<int>(passes) - 1;
  }
  if (loop.passesLeft > 0) {
    --loop.passesLeft;
    position_ = loop.bodyStart;
    inReference_ = loop.inReference;
    returnTo_ = loop.returnTo;
  } else {
    --openLoops_;
    ++position_;
  }
  return true;
}

// The event a chain of same-measure references starting at `sameMeasure` leads to, or
// kChainTooLong when the chain has more links than are followed.
std::size_t EventExpander::referenceChainEnd(std::size_t sameMeasure) {
  if (chainEnds_.empty()) chainEnds_.assign(track_.eventCount, kChainUnknown);
  std::size_t& end = chainEnds_[sameMeasure];
  if (end != kChainUnknown) return end;
  std::size_t target = referenceTarget(unit(sameMeasure));
  for (int links = 0; unit(target)[0] == kCmdSameMeasure; ++links) {
    if (links == kMaxReferenceLinks) return end = kChainTooLong;
    target = referenceTarget(unit(target));
  }
  return end = target;
}

// A same-measure event outside a reference: jumps to the measure it names, following chains of
// references. False when the chain is too long to follow (the event is then passed over).
bool EventExpander::followReference() {
  std::size_t target = referenceChainEnd(position_);
  if (target == kChainTooLong) return false;
  inReference_ = true;
  returnTo_ = position_ + 1;
  position_ = target;
  return true;
}

bool EventExpander::next(Event& event) {
  while (!finished_) {
    if (budget_.unitsLeft == 0) throw PlaysTooLong();
    --budget_.unitsLeft;
    if (position_ >= track_.eventCount) {
      if (!inReference_) break;
      inReference_ = false;
      position_ = returnTo_;
      continue;
    }
    Event current = unit(position_);
    std::size_t played = position_;  // where `current` stands
    switch (current[0]) {
      case kCmdLoopStart:
        if (openLoops_ < loops_.size()) {
          loops_[openLoops_++] = {position_ + 1, inReference_, returnTo_, false, 0, stepSumBeforeLast_};
        }
        ++position_;
        continue;
      case kCmdLoopEnd:
        if (!closeLoop(current)) ++position_;
        continue;
      case kCmdSameMeasure: {
        // A reference met inside a reference ends the outer one; one met in a measure that has
        // not ended ends that measure.
        if (inReference_) {
          inReference_ = false;
          position_ = returnTo_;
          event = {kCmdMeasureEnd, 0, 0, 0};
          take(event, kMadeUpUnit);
          return true;
        }
        bool measureOpen = position_ == 0 || (unit(position_ - 1)[0] != kCmdMeasureEnd &&
                                              unit(position_ - 1)[0] != kCmdSameMeasure);
        if (!followReference()) {
          ++position_;
          continue;
        }
        if (!measureOpen) continue;
        event = {kCmdMeasureEnd, 0, 0, 0};
        take(event, kMadeUpUnit);
        return true;
      }
      case kCmdMeasureEnd:
      case kCmdEndOfTrack:
        // Either ends a referenced measure; an end of track also closes the loops still open.
        if (current[0] == kCmdEndOfTrack && !inReference_) openLoops_ = 0;
        ++position_;
        if (inReference_) {
          inReference_ = false;
          position_ = returnTo_;
        }
        event = current;
        take(event, played);
        return true;
      default:
        event = current;
        take(event, position_++);
        return true;
    }
  }
  finished_ = true;
  return false;
}

}  // namespace tonex::smf
