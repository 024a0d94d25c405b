// The RCP song layout: header, track header and 4-byte event, with named offsets, and the small
// channel and event helpers that every song stage shares. All words are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"

namespace tonex {

// The song header (1414 bytes), then the tracks back to back: as many as the header's track count
// declares (see songTrackCount).
inline constexpr std::size_t kRcpHeaderSize = 1414;
inline constexpr std::size_t kSignatureSize = 32;  // "RCM-PC98V2.0(C)COME ON MUSIC\r\n" + 2 zeros
inline constexpr std::size_t kTitleOffset = 32;    // 64 bytes of Shift-JIS title
inline constexpr std::size_t kTitleSize = 64;
inline constexpr std::size_t kSetupNameOffset = 454;  // 12 bytes: the song's CM6 file name
inline constexpr std::size_t kSetupNameSize = 12;
inline constexpr std::size_t kGsSetupNameOffset = 470;   // 12 bytes: the song's GS setup (GSD) file name
inline constexpr std::size_t kTrackCountOffset = 0x1E6;  // the number of tracks: 0 (none written), 18, 36
inline constexpr int kShortSongTracks = 18;
inline constexpr int kLongSongTracks = 36;

inline constexpr std::array<std::uint8_t, kSignatureSize> kRcpSignature = {
    'R', 'C', 'M', '-', 'P', 'C', '9', '8', 'V', '2', '.', '0', '(',  'C',  ')', 'C',
    'O', 'M', 'E', ' ', 'O', 'N', ' ', 'M', 'U', 'S', 'I', 'C', '\r', '\n', 0,   0};

using RcpHeader = std::array<std::uint8_t, kRcpHeaderSize>;

// The number of tracks that the header's track count byte declares: 18 for a count of 0 (the
// sequencers that wrote no count) or 18, 36 for 36; 0 for any other count, a song of a layout that
// is not converted.
inline constexpr int songTrackCount(const RcpHeader& header) {
  std::uint8_t count = header[kTrackCountOffset];
  if (count == 0 || count == kShortSongTracks) return kShortSongTracks;
  return count == kLongSongTracks ? kLongSongTracks : 0;
}

// The track header (44 bytes) at the start of every track.
inline constexpr std::size_t kTrackHeaderSize = 44;
inline constexpr std::size_t kTrackSizeOffset = 0;     // 16-bit: track length, header included
inline constexpr std::size_t kTrackChannelOffset = 4;  // 0..31 = channel 1..32; 255 = off
inline constexpr std::size_t kTrackMemoOffset = 8;     // 36 bytes of Shift-JIS memo
inline constexpr std::size_t kTrackMemoSize = 36;

using TrackHeader = std::array<std::uint8_t, kTrackHeaderSize>;

// One track's events fit a 64 KiB track less its header; converted events, end-of-track included,
// may take at most 65488 bytes so that the new size still fits 16 bits.
inline constexpr std::size_t kTrackBufferSize = 65492;
inline constexpr std::size_t kMaxConvertedEvents = 65488;

// A 4-byte event: command (or note number), step, gate, velocity.
inline constexpr std::size_t kEventSize = 4;
inline constexpr std::uint8_t kCmdChannelChange = 0xE6;  // gate = new channel number
inline constexpr std::uint8_t kCmdControlChange = 0xEB;  // gate = controller, velocity = value
inline constexpr std::uint8_t kCmdProgramChange = 0xEC;  // gate = program
inline constexpr std::uint8_t kCmdSameMeasure = 0xFC;    // measure number and position (below)
inline constexpr std::uint8_t kCmdMeasureEnd = 0xFD;
inline constexpr std::uint8_t kCmdEndOfTrack = 0xFE;
inline constexpr std::uint8_t kControllerBankSelect = 0;
inline constexpr std::uint8_t kControllerPan = 10;

inline constexpr int channelNumberOfByte(std::uint8_t channelByte) {
  return channelByte == 255 ? 0 : channelByte + 1;
}
inline constexpr std::uint8_t channelByteOfNumber(int channel) {
  return channel == 0 ? std::uint8_t{255} : static_cast<std::uint8_t>(channel - 1);
}

struct ChannelLabel {
  char letter;  // 'M' for channels 0..16, 'R' for 17..32
  int number;   // the channel within its port
};
inline constexpr ChannelLabel channelLabel(int channel) {
  return channel <= 16 ? ChannelLabel{'M', channel} : ChannelLabel{'R', channel - 16};
}

inline constexpr bool advancesTime(std::uint8_t command) {
  return command < 0xF5 || command == 0xF6 || command == 0xF7;
}
inline constexpr bool isMeasureBoundary(std::uint8_t command) {
  return command == kCmdSameMeasure || command == kCmdMeasureEnd;
}
inline constexpr bool endsTrack(std::uint8_t command) { return command == 0xFE || command == 0xFF; }

// Same-measure event: measure number = step | (gate & 3) << 8 (10 bits); the position word
// gate | velocity << 8 (its two low bits being the measure number's high bits) is the byte position
// in the track of the measure it refers back to, counted from the track header's first byte.
inline constexpr int sameMeasureNumber(const std::uint8_t* event) { return event[1] | ((event[2] & 3) << 8); }
inline constexpr void setSameMeasureNumber(std::uint8_t* event, int number) {
  event[1] = static_cast<std::uint8_t>(number & 0xFF);
  event[2] = static_cast<std::uint8_t>((event[2] & 0xFC) | ((number >> 8) & 3));
}
inline constexpr void addSameMeasurePosition(std::uint8_t* event, int bytes) {
  auto word = static_cast<std::uint16_t>(readWord(event + 2) + bytes);
  writeWord(event + 2, word);
}

}  // namespace tonex
