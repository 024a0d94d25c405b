// Songs built for playing them: header fields and track headers that the conversion tests leave
// at zero (timebase, tempo, signature, key, play bias, user exclusives, Key+, ST+, mute).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/smf_reader.h"

namespace tonex::fixture {

using Unit = std::array<std::uint8_t, 4>;

// Events of a track as stored: its end, a measure's end, a loop's start and its end played `count`
// times, and a same-measure reference to event `index` of its track (positions count from the track
// header, 44 bytes).
inline constexpr Unit kEnd = {0xFE, 0, 0, 0};
inline constexpr Unit kMeasureEnd = {0xFD, 0, 0, 0};
inline constexpr Unit kLoopStart = {0xF9, 0, 0, 0};
inline Unit loopEnd(std::uint8_t count) { return {0xF8, count, 0, 0}; }
inline Unit sameMeasure(int index) {
  int offset = 44 + 4 * index;
  return {0xFC, 0, static_cast<std::uint8_t>(offset & 0xFC), static_cast<std::uint8_t>(offset >> 8)};
}

struct TrackPlan {
  std::uint8_t channel = 0;
  std::uint8_t keyShift = 0;
  std::uint8_t startShift = 0;
  std::uint8_t mode = 0;
  std::string comment;
  std::vector<Unit> events;  // written as they are (add the end of track yourself)
  int size = -1;             // the size field, when it is not the real size
};

struct SongPlan {
  std::string title;
  int timebase = 48;
  std::uint8_t tempo = 120;
  std::uint8_t numerator = 4;
  std::uint8_t denominator = 4;
  std::uint8_t key = 0;
  std::uint8_t playBias = 0;
  std::uint8_t trackCount = 0;
  std::string setupName;
  std::array<std::string, 8> exclusiveMemo;
  std::array<std::vector<std::uint8_t>, 8> exclusiveTemplate;  // F7 padded to 24 bytes
  std::vector<TrackPlan> tracks;
  std::vector<std::uint8_t> bytes() const;
};

// A GS setup file (GSD) of 0x0A71 bytes: its signature, then at every offset from 0x20 on the
// offset's low seven bits, so each message shows where its bytes come from.
std::vector<std::uint8_t> gsSetupFile();

// Listing of the SMF the renderer makes of `song` (with the setup image `setup`, if any).
SmfListing renderedListing(const std::vector<std::uint8_t>& song, const std::vector<std::uint8_t>& setup = {},
                           const std::vector<std::uint8_t>& gsSetup = {});

}  // namespace tonex::fixture
