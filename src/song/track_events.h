// The event area of a track: its whole events and where the track ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "song/rcp_layout.h"

namespace tonex {

// The number of whole 4-byte events in an event area of `length` bytes; bytes of a last, partial
// event belong to no event and are never looked at.
inline constexpr std::size_t wholeEvents(std::size_t length) { return length / kEventSize; }

// The number of events before the end of the track: the first event whose command ends a track
// (0xFE, 0xFF), or all `count` events when none does.
std::size_t eventsBeforeEnd(const std::uint8_t* events, std::size_t count);

}  // namespace tonex
