// Event rewriting: turns the events of one track into the converted events.
#pragma once

#include <cstddef>

#include "platform/log_file.h"
#include "run/run_state.h"

namespace tonex {

// Converts the events of track `track` (1..36) in state.tracks.input (`eventLength` bytes as read)
// into state.tracks.output, which the caller has filled with 0xFE, after what the part data gives
// the track (see embedPartData), and lists the track's pan and program events in `log`. `sourceChannel` is
// the track's channel number before the channel map (a header channel byte of 32..254 gives 33..255: no
// channel). Returns the length of the converted events, end-of-track event included. Sets the used-program
// and used-note flags; changes the channel change and same-measure events of the input buffer in place. A
// track that grows past 65488 bytes ends the run (see ConvertedEvents).
std::size_t rewriteTrack(RunState& state, int track, int sourceChannel, std::size_t eventLength,
                         LogFile& log);

}  // namespace tonex
