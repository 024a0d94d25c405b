// Random track events, measure by measure: notes, program, control and channel changes, loops,
// same-measure references to earlier measures and a sprinkling of the other commands of a song.
#pragma once

#include <vector>

#include "random_source.h"
#include "support/fixture.h"

namespace tonex::cases {

enum class EventUse {
  songTrack,  // may hold same-measure references, which name positions in the track
  partData,   // the embedded part data: measure ends and plain events only
};

// The events of `measures` measures. With EventUse::songTrack every same-measure event names an
// earlier measure at its true byte position (the first event of a track is at position 44), save for
// an occasional broken one. No end-of-track event is appended.
std::vector<fixture::Event> randomMeasures(RandomSource& random, int measures, EventUse use);

}  // namespace tonex::cases
