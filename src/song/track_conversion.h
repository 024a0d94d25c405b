// The track conversion loop: every track read, converted, listed in the LOG and written.
#pragma once

#include "platform/file_access.h"
#include "platform/log_file.h"
#include "run/run_state.h"

namespace tonex {

// Converts the tracks of `input` in order (as many as state.inputHeader declares, 18 or 36),
// showing each track number on the console. Every track gets its LOG section; the converted tracks,
// each with its new size and its channel moved through the channel map, are written to `output`
// after the header already there (nothing is written when `output` is null, in LOG-only mode). Read
// and write faults end the run with their messages.
void convertTracks(RunState& state, DataFile& input, DataFile* output, LogFile& log);

// The LOG section head of a track: its number, its channel before the map and its memo.
std::string trackSectionHead(int track, int sourceChannel, const TrackHeader& header);

}  // namespace tonex
