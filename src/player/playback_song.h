// An RCP song read for playing it: the header fields that shape the performance and the tracks as
// the sequencer finds them (each track's events cut at its size, or at its first end mark when the
// size does not end on one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "song/rcp_layout.h"

namespace tonex::smf {

struct PlaybackTrack {
  const std::uint8_t* header = nullptr;  // 44 bytes
  const std::uint8_t* events = nullptr;  // eventCount units of 4 bytes
  std::size_t eventCount = 0;
  int startShift = 0;  // ticks the whole track is moved by
  bool muted = false;
};

struct PlaybackSong {
  std::span<const std::uint8_t> header;  // kRcpHeaderSize bytes
  int timebase = 0;                      // ticks per quarter note
  int tempo = 0;                         // beats per minute
  std::vector<PlaybackTrack> tracks;     // in file order, muted ones included
};

// Reads `bytes` (a song that begins with a full header). The song must outlive the result.
std::optional<PlaybackSong> readPlaybackSong(std::span<const std::uint8_t> bytes);

}  // namespace tonex::smf
