// The song's tempo changes: relative tempo events of all tracks, with their gradual changes, as
// the tempo metas of the conductor track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/track_performance.h"

namespace tonex::smf {

// The slowest tempo an SMF tempo meta holds, in microseconds per quarter note.
inline constexpr std::uint32_t kSlowestTempo = 0xFFFFFF;

// Microseconds per quarter note of a tempo in beats per minute, as an SMF tempo can hold it (the
// slowest tempo for 0).
std::uint32_t microsecondsPerBeat(int beatsPerMinute);

// The data of a tempo meta: `microseconds` per quarter note (at most 0xFFFFFF) in three bytes, the
// highest first.
Bytes tempoData(std::uint32_t microseconds);

// Tempo metas for the requests of all tracks, taken while the tracks play side by side: at one
// tick the last request counts (of a track's, its last; of several tracks', the one of the track
// that comes last in the file). Each meta is written only where the whole beats per minute change.
// Requests wait only until every track has played past their tick, so what is held follows the
// tracks' lead over one another, not the length of the song.
class TempoMap {
 public:
  TempoMap(int headerTempo, int timebase);
  TempoMap(const TempoMap&) = delete;
  TempoMap& operator=(const TempoMap&) = delete;
  ~TempoMap();

  // A request of the track at `track` in file order. A track's requests come in the order of
  // their ticks.
  void request(std::size_t track, const TempoRequest& request);
  // No request to come lies before `tick`: the ones before it take effect.
  void settleBefore(std::int64_t tick);
  // The tempo metas made so far by settling requests (all before the tick last settled before).
  std::size_t changesMade() const;
  // The metas before `songEnd` (none at or after it).
  std::vector<ConductorMeta> finish(std::int64_t songEnd);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tonex::smf
