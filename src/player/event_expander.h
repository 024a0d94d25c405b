// Plays a track's events in the order the sequencer plays them: loops repeated, same-measure
// references replaced by the measure they name. Events come one at a time, so memory does not grow
// with the length of the performance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "player/playback_song.h"

namespace tonex::smf {

using Event = std::array<std::uint8_t, 4>;

// A same-measure reference that names a position outside its track: no one can tell when the
// events after it sound.
class TimingUnknown : public std::exception {
 public:
  const char* what() const noexcept override { return "same-measure reference outside its track"; }
};

// The most units one track may visit while it is played (every repetition counted). A song that
// would go on longer ends there as if its end of track had come; no real song comes near.
inline constexpr std::size_t kMaxPlayedUnits = std::size_t{1} << 20;

class EventExpander {
 public:
  EventExpander(const PlaybackTrack& track, int timebase) : track_(track), timebase_(timebase) {}

  // The next event played, or false after the last. Loop marks and same-measure events are never
  // returned; a measure end (FD 00 00 00) is made up where a reference breaks a measure.
  // Throws TimingUnknown for a reference outside the track.
  bool next(Event& event);

  // Where the event last returned stands in the track (kMadeUpUnit for a measure end or end of
  // track that playing made up): events that follow one another in the track stand side by side.
  std::size_t unitIndex() const { return lastUnit_; }
  static constexpr std::size_t kMadeUpUnit = SIZE_MAX;

 private:
  struct Loop {
    std::size_t bodyStart = 0;
    bool inReference = false;
    std::size_t returnTo = 0;
    bool counted = false;  // the pass count has been settled for this entry into the loop
    int passesLeft = 0;
    std::uint64_t stepsBefore = 0;   // step sum before the event ahead of the loop
    std::uint64_t stepsAtStart = 0;  // step sum where the body starts
    std::size_t unitsBefore = 0;
  };

  Event unit(std::size_t index) const;
  std::size_t referenceTarget(const Event& sameMeasure) const;
  bool closeLoop(const Event& loopEnd);
  bool followReference();
  std::size_t referenceChainEnd(std::size_t sameMeasure);
  void take(const Event& event, std::size_t unitIndex);

  const PlaybackTrack& track_;
  int timebase_;
  std::size_t position_ = 0;
  bool inReference_ = false;
  std::size_t returnTo_ = 0;
  std::array<Loop, 5> loops_{};
  std::size_t openLoops_ = 0;
  std::uint64_t stepSum_ = 0;  // steps of the events taken so far (commands below F5)
  std::uint64_t stepSumBeforeLast_ = 0;
  std::size_t visited_ = 0;
  bool finished_ = false;
  std::size_t lastUnit_ = kMadeUpUnit;
  // Where the chain of references from each same-measure event ends, once followed: a song may
  // come back to a long chain again and again.
  std::vector<std::size_t> chainEnds_;
};

}  // namespace tonex::smf
