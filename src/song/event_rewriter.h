// Event rewriting: turns the events of one track into the converted events.
#pragma once

#include <cstddef>

#include "base/conversion_events.h"
#include "song/song_state.h"
#include "song/track_conversion.h"

namespace tonex {

// Converts the events of track `track` (1..36) in buffers.input (`eventLength` bytes as read) into
// buffers.output, which the caller has filled with 0xFE, after what the part data gives the track
// (see embedPartData), and tells `observer` of the track's pan and program events. `sourceChannel` is the
// track's channel number before the channel map (a header channel byte of 32..254 gives 33..255: no
// channel). Returns the length of the converted events, end-of-track event included. Sets the
// used-program and used-note flags in `used`; changes the channel change and same-measure events of
// the input buffer in place. A track that grows past 65488 bytes ends the run (see ConvertedEvents).
std::size_t rewriteTrack(const TrackConversion& with, TrackBuffers& buffers, int track, int sourceChannel,
                         std::size_t eventLength, UsedFlags& used, ConversionObserver& observer);

}  // namespace tonex
