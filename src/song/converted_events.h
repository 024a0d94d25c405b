// The converted events of one track as they are built in the track output buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/rcp_layout.h"

namespace tonex {

using EventBytes = std::array<std::uint8_t, kEventSize>;

// Appends events to the output buffer, never past the 65488 bytes that a converted track may take
// with its end-of-track event (so that its size, 44 bytes more, fits 16 bits).
class ConvertedEvents {
 public:
  // REQUIRES: the buffer holds kTrackBufferSize bytes.
  explicit ConvertedEvents(std::vector<std::uint8_t>& buffer) : buffer_(buffer) {}

  // Ends the run with TextId::kTrackTooLarge (as a line), status 1,
  // unless one more event fits.
  void requireRoom() const;

  // requireRoom(), then writes the event after those written so far.
  void append(const std::uint8_t* event);
  void append(const EventBytes& event) { append(event.data()); }
  // Writes `length` bytes of whole events (a multiple of 4) after those written so far; ends the run
  // as requireRoom() does when they would take the converted events past 65488 bytes.
  void appendEvents(const std::uint8_t* events, std::size_t length);

  std::size_t written() const { return written_; }

 private:
  std::vector<std::uint8_t>& buffer_;
  std::size_t written_ = 0;
};

}  // namespace tonex
