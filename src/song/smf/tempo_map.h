// The song's tempo changes: relative tempo events of all tracks, with their gradual changes, as
// the tempo metas of the conductor track.
#pragma once

#include <cstdint>
#include <vector>

#include "song/smf/track_performance.h"

namespace tonex::smf {

// Microseconds per quarter note of a tempo in beats per minute, as an SMF tempo can hold it (the
// slowest tempo for 0).
std::uint32_t microsecondsPerBeat(int beatsPerMinute);

// Tempo metas for `requests` (all tracks' in file order; at one tick the last one counts), each
// written only where the whole beats per minute change, none at or after `songEnd`.
std::vector<ConductorMeta> tempoMetas(std::vector<TempoRequest> requests, int headerTempo, int timebase,
                                      std::int64_t songEnd);

}  // namespace tonex::smf
