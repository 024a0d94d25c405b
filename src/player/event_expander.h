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

// A song that would play for too long to be made a MIDI file: its tracks would play more than
// kMaxPlayedUnits events, or its file would be larger than kMaxSmfSize. The loop rules keep every
// song finite, but a few hundred bytes of nested loops can play for hours.
class PlaysTooLong : public std::exception {
 public:
  const char* what() const noexcept override { return "song too long for a MIDI file"; }
};

// The most units a song's tracks may visit while its MIDI file is made, every repetition and every
// loop mark and reference counted; and the largest MIDI file made. No real song comes near either.
inline constexpr std::uint64_t kMaxPlayedUnits = std::uint64_t{1} << 26;
inline constexpr std::size_t kMaxSmfSize = std::size_t{64} << 20;

// The units the song's tracks may still visit, shared by the expanders that play them.
struct PlayBudget {
  std::uint64_t unitsLeft = kMaxPlayedUnits;
};

class EventExpander {
 public:
  // Every unit visited is taken from `budget`, which must outlive the expander.
  EventExpander(const PlaybackTrack& track, int timebase, PlayBudget& budget)
      : track_(track), timebase_(timebase), budget_(budget) {}

  // The next event played, or false after the last. Loop marks and same-measure events are never
  // returned; a measure end (FD 00 00 00) is made up where a reference breaks a measure.
  // Throws TimingUnknown for a reference outside the track, PlaysTooLong when the budget runs out.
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
    std::uint64_t stepsBefore = 0;  // step sum before the event ahead of the loop
  };

  Event unit(std::size_t index) const;
  std::size_t referenceTarget(const Event& sameMeasure) const;
  bool closeLoop(const Event& loopEnd);
  bool followReference();
  std::size_t referenceChainEnd(std::size_t sameMeasure);
  void take(const Event& event, std::size_t unitIndex);

  const PlaybackTrack& track_;
  int timebase_;
  PlayBudget& budget_;
  std::size_t position_ = 0;
  bool inReference_ = false;
  std::size_t returnTo_ = 0;
  std::array<Loop, 5> loops_{};
  std::size_t openLoops_ = 0;
  std::uint64_t stepSum_ = 0;  // steps of the events taken so far (commands below F5)
  std::uint64_t stepSumBeforeLast_ = 0;
  bool finished_ = false;
  std::size_t lastUnit_ = kMadeUpUnit;
  // Where the chain of references from each same-measure event ends, once followed: a song may
  // come back to a long chain again and again.
  std::vector<std::size_t> chainEnds_;
};

}  // namespace tonex::smf
