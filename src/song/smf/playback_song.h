// An RCP song read for playing it: the header fields that shape the performance and the tracks as
// the sequencer finds them (each track's events cut at its size, or at its first end mark when the
// size does not end on one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tonex::smf {

// Header offsets read for playing.
namespace playback {
inline constexpr std::size_t kHeaderSize = 1414;
inline constexpr std::size_t kTitle = 0x20;  // 64 bytes
inline constexpr std::size_t kTitleSize = 64;
inline constexpr std::size_t kMemo = 0x60;  // 12 lines of 28 bytes
inline constexpr std::size_t kMemoLineSize = 28;
inline constexpr std::size_t kMemoLines = 12;
inline constexpr std::size_t kTimebaseLow = 0x1C0;
inline constexpr std::size_t kTempo = 0x1C1;  // beats per minute
inline constexpr std::size_t kBeatsPerMeasure = 0x1C2;
inline constexpr std::size_t kBeatUnit = 0x1C3;
inline constexpr std::size_t kKey = 0x1C4;  // bits 0..3: 0..7 sharps, 8 none, 9..15 1..7 flats; bit 4 minor
inline constexpr std::size_t kPlayBias = 0x1C5;    // signed semitones added to every note
inline constexpr std::size_t kTrackCount = 0x1E6;  // 0: 18 tracks of an old file
inline constexpr std::size_t kTimebaseHigh = 0x1E7;
inline constexpr std::size_t kUserExclusives = 0x406;  // 8 x (24-byte memo, 24-byte template)
inline constexpr std::size_t kUserExclusiveSize = 48;
inline constexpr std::size_t kUserExclusiveTextSize = 24;

// Track header offsets.
inline constexpr std::size_t kTrackHeaderSize = 44;
inline constexpr std::size_t kTrackChannel =
    4;  // 0x00..0x7F: port = value / 16, channel = value % 16; 0x80+: off
inline constexpr std::size_t kTrackKeyShift = 5;    // bit 7: no transposition; else 7-bit signed semitones
inline constexpr std::size_t kTrackStartShift = 6;  // ticks; signed or unsigned (startShiftsSigned)
inline constexpr std::size_t kTrackMode = 7;        // bit 0: muted
inline constexpr std::size_t kTrackComment = 8;     // 36 bytes
inline constexpr std::size_t kTrackCommentSize = 36;
}  // namespace playback

struct PlaybackTrack {
  const std::uint8_t* header = nullptr;  // 44 bytes
  const std::uint8_t* events = nullptr;  // eventCount units of 4 bytes
  std::size_t eventCount = 0;
  int startShift = 0;  // ticks the whole track is moved by
  bool muted = false;
};

struct PlaybackSong {
  std::span<const std::uint8_t> header;  // kHeaderSize bytes
  int timebase = 0;                      // ticks per quarter note
  int tempo = 0;                         // beats per minute
  std::vector<PlaybackTrack> tracks;     // in file order, muted ones included
};

// Reads `bytes` (a song that begins with a full header). The song must outlive the result.
std::optional<PlaybackSong> readPlaybackSong(std::span<const std::uint8_t> bytes);

}  // namespace tonex::smf
