// What the song stages hand on: the first-note records of the pre-scan, the flags of the
// programs and notes met on the setup's channels, the part data to embed and the track work buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/channel.h"
#include "song/rcp_layout.h"

namespace tonex {

// Per channel: where the song first sounds it. Only `track` is used by the rewriting.
struct FirstNote {
  std::int16_t track = 0;    // 1..36; 0 while no sounding note was found
  std::int16_t measure = 0;  // measure count (from 1) of that note; 0 while none
  std::int16_t step = 0;     // steps from the start of that measure
};
using FirstNotes = std::array<FirstNote, kChannelCount>;

// Set by the event rewriting on the setup's channels, listed at the end of the LOG.
struct UsedFlags {
  std::array<std::uint8_t, 128> laPrograms{};
  std::array<std::uint8_t, 128> pcmPrograms{};
  std::array<std::uint8_t, 128> rhythmNotes{};
};

// Part data from a .PRT file; all empty without /I.
struct PartData {
  std::array<std::uint8_t, 8> header{};
  std::uint16_t length = 0;          // the events before the file's first end of track; 0: none held
  std::vector<std::uint8_t> events;  // length bytes, then four 0xFE bytes
  std::vector<std::uint8_t> filler;  // fillerLength bytes of rests, then four 0xFE bytes
  std::uint16_t fillerLength = 0;
  std::uint16_t measures = 0;  // measure ends in the part data
};

// Reused for every track: one track as read and as converted.
struct TrackBuffers {
  TrackHeader header{};
  std::vector<std::uint8_t> input = std::vector<std::uint8_t>(kTrackBufferSize);
  std::vector<std::uint8_t> output = std::vector<std::uint8_t>(kTrackBufferSize);
};

}  // namespace tonex
