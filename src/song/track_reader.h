// Reading one track of the input song into the track work buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_access.h"
#include "run/run_state.h"

namespace tonex {

// Reads the track that starts at `position` (bytes from the start of the song): its 44-byte header
// into state.tracks.header and its events into state.tracks.input, and moves `position` on by the
// track's size. Returns the length of the event area, size - 44. A track cut short, or a size of 44
// or less (no events to read), ends the run with the read-failure message naming the input song.
std::size_t readTrack(RunState& state, DataFile& input, std::uint32_t& position);

// The number of whole 4-byte events in an event area of `length` bytes; bytes of a last, partial
// event belong to no event and are never looked at.
inline constexpr std::size_t wholeEvents(std::size_t length) { return length / kEventSize; }

// The number of events before the end of the track: the first event whose command ends a track
// (0xFE, 0xFF), or all `count` events when none does.
std::size_t eventsBeforeEnd(const std::uint8_t* events, std::size_t count);

}  // namespace tonex
