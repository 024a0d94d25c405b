// The song pre-scan: for every channel, the track that sounds it first.
#pragma once

#include <cstddef>

#include "platform/file_access.h"
#include "run/run_state.h"

namespace tonex {

// Reads every track of the input song once (as many as state.inputHeader declares, 18 or 36),
// showing each track number on the console, and fills state.firstNotes. A track that cannot be read
// ends the run before any track is converted.
void prescanSong(RunState& state, DataFile& input);

// Walks the `eventLength` bytes of events in state.tracks.input of track `track` (1..36), on the
// channel of state.tracks.header, and records its earliest sounding note in state.firstNotes when it
// comes strictly before the one recorded so far (measure first, then the steps into the measure).
void prescanTrack(RunState& state, int track, std::size_t eventLength);

}  // namespace tonex
