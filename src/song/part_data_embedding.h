// Placing the part data at the start of a track being converted.
#pragma once

#include "song/converted_events.h"
#include "song/same_measure_shifter.h"
#include "song/song_state.h"

namespace tonex {

// Puts in front of the converted events of track `track` (1..36) what the part data gives it: the
// part data itself in track 1 (also when the track holds no events), the filler in every other track
// whose first event is not the end of the track (`holdsEvents`), nothing without part data. First the
// song's same-measure numbers are raised by the part data's measures, then the positions of its
// same-measure events grow by the bytes placed. A raised number that outgrows 10 bits ends the run
// (see SameMeasureShifter::shiftNumbers). REQUIRES: `out` holds nothing yet and `shifter` has
// recorded nothing.
void embedPartData(const PartData& part, int track, bool holdsEvents, SameMeasureShifter& shifter,
                   ConvertedEvents& out);

}  // namespace tonex
