// The RCP song layout: header, track header and 4-byte event, with named offsets and the event
// commands, and the small channel and event helpers that the converter and the player share. All
// words are little-endian.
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
inline constexpr std::size_t kMemoOffset = 0x60;  // 12 lines of 28 bytes of Shift-JIS song memo
inline constexpr std::size_t kMemoLineSize = 28;
inline constexpr std::size_t kMemoLines = 12;
inline constexpr std::size_t kTimebaseLowOffset = 0x1C0;  // ticks per quarter note, low byte
inline constexpr std::size_t kTempoOffset = 0x1C1;        // beats per minute
inline constexpr std::size_t kBeatsPerMeasureOffset = 0x1C2;
inline constexpr std::size_t kBeatUnitOffset = 0x1C3;
// bits 0..3: 0..7 sharps, 8 none, 9..15 1..7 flats; bit 4 minor
inline constexpr std::size_t kKeyOffset = 0x1C4;
inline constexpr std::size_t kPlayBiasOffset = 0x1C5;  // signed semitones added to every note
inline constexpr std::size_t kSetupNameOffset = 454;   // 12 bytes: the song's CM6 file name
inline constexpr std::size_t kSetupNameSize = 12;
inline constexpr std::size_t kGsSetupNameOffset = 470;     // 12 bytes: the song's GS setup (GSD) file name
inline constexpr std::size_t kTrackCountOffset = 0x1E6;    // the number of tracks: 0 (none written), 18, 36
inline constexpr std::size_t kTimebaseHighOffset = 0x1E7;  // 0 in old files
// 8 user exclusives of 48 bytes: a 24-byte memo, then a 24-byte message template
inline constexpr std::size_t kUserExclusivesOffset = 0x406;
inline constexpr std::size_t kUserExclusiveSize = 48;
inline constexpr std::size_t kUserExclusiveTextSize = 24;
inline constexpr int kShortSongTracks = 18;
inline constexpr int kLongSongTracks = 36;

inline constexpr std::array<std::uint8_t, kSignatureSize> kRcpSignature = {
    'R', 'C', 'M', '-', 'P', 'C', '9', '8', 'V', '2', '.', '0', '(',  'C',  ')', 'C',
    'O', 'M', 'E', ' ', 'O', 'N', ' ', 'M', 'U', 'S', 'I', 'C', '\r', '\n', 0,   0};

using RcpHeader = std::array<std::uint8_t, kRcpHeaderSize>;

// The ticks per quarter note of the header at `header` (its first kRcpHeaderSize bytes): the low byte
// and the high byte that old files leave 0.
inline constexpr int songTimebase(const std::uint8_t* header) {
  return header[kTimebaseLowOffset] | (header[kTimebaseHighOffset] << 8);
}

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
inline constexpr std::size_t kTrackSizeOffset = 0;  // 16-bit: track length, header included
// 0..31 = channel 1..32 (port = byte / 16, channel in the port = byte % 16); 255 = off. The player
// takes 0x00..0x7F by port and channel and any byte from 0x80 on as off.
inline constexpr std::size_t kTrackChannelOffset = 4;
inline constexpr std::size_t kTrackKeyShiftOffset =
    5;  // bit 7: no transposition; else 7-bit signed semitones
inline constexpr std::size_t kTrackStartShiftOffset =
    6;                                              // ticks the track is moved by (signed in newer files)
inline constexpr std::size_t kTrackModeOffset = 7;  // bit 0: muted
inline constexpr std::size_t kTrackMemoOffset = 8;  // 36 bytes of Shift-JIS memo
inline constexpr std::size_t kTrackMemoSize = 36;

using TrackHeader = std::array<std::uint8_t, kTrackHeaderSize>;

// One track's events fit a 64 KiB track less its header; converted events, end-of-track included,
// may take at most 65488 bytes so that the new size still fits 16 bits.
inline constexpr std::size_t kTrackBufferSize = 65492;
inline constexpr std::size_t kMaxConvertedEvents = 65488;

// A 4-byte event: command (or note number 0x00..0x7F), step, gate, velocity. For commands, gate and
// velocity are the first and second parameter.
inline constexpr std::size_t kEventSize = 4;
inline constexpr std::uint8_t kLastNote = 0x7F;
inline constexpr std::uint8_t kCmdUserExclusive = 0x90;  // 0x90..0x97: the header's user exclusives 1..8
inline constexpr std::uint8_t kCmdLastUserExclusive = 0x97;
inline constexpr std::uint8_t kCmdTrackExclusive = 0x98;   // its message in the continuations after it
inline constexpr std::uint8_t kCmdExternalCommand = 0x99;  // gate = kind; text in the continuations
// 0xC0..0xCF but 0xC4, and 0xDC: a parameter of a named module on the track's channel (gate, velocity)
inline constexpr std::uint8_t kCmdFirstDeviceParameter = 0xC0;
inline constexpr std::uint8_t kCmdLastDeviceParameter = 0xCF;
inline constexpr std::uint8_t kCmdUnusedDeviceParameter = 0xC4;
inline constexpr std::uint8_t kCmdRolandModuleParameter = 0xDC;
inline constexpr std::uint8_t kCmdYamahaBase = 0xD0;         // gate, velocity = address high, middle
inline constexpr std::uint8_t kCmdYamahaDevice = 0xD1;       // gate = device, velocity = model
inline constexpr std::uint8_t kCmdYamahaParameter = 0xD2;    // gate = address low, velocity = data
inline constexpr std::uint8_t kCmdYamahaXgParameter = 0xD3;  // as 0xD2, without a checksum
inline constexpr std::uint8_t kCmdRolandBase = 0xDD;         // gate, velocity = address high, middle
inline constexpr std::uint8_t kCmdRolandParameter = 0xDE;    // gate = address low, velocity = data
inline constexpr std::uint8_t kCmdRolandDevice = 0xDF;       // gate = device, velocity = model
inline constexpr std::uint8_t kCmdBankLowProgram = 0xE1;     // gate = program, velocity = bank (LSB)
inline constexpr std::uint8_t kCmdBankHighProgram = 0xE2;    // gate = program, velocity = bank (MSB)
inline constexpr std::uint8_t kCmdKeyScan = 0xE5;            // gate = key code
inline constexpr std::uint8_t kCmdChannelChange = 0xE6;      // gate = new channel number
inline constexpr std::uint8_t kCmdRelativeTempo = 0xE7;  // gate = rate (64 = the header's), velocity = speed
inline constexpr std::uint8_t kCmdChannelPressure = 0xEA;  // gate = pressure
inline constexpr std::uint8_t kCmdControlChange = 0xEB;    // gate = controller, velocity = value
inline constexpr std::uint8_t kCmdProgramChange = 0xEC;    // gate = program
inline constexpr std::uint8_t kCmdPolyPressure = 0xED;     // gate = key, velocity = pressure
inline constexpr std::uint8_t kCmdPitchBend = 0xEE;        // gate = LSB, velocity = MSB
inline constexpr std::uint8_t kCmdMusicKey = 0xF5;         // step = key code (as the header's key)
inline constexpr std::uint8_t kCmdComment = 0xF6;          // text in gate, velocity and the continuations
inline constexpr std::uint8_t kCmdContinuation = 0xF7;     // two more bytes of the event before it
inline constexpr std::uint8_t kCmdLoopEnd = 0xF8;          // step = times the loop is played (0: endless)
inline constexpr std::uint8_t kCmdLoopStart = 0xF9;
inline constexpr std::uint8_t kCmdSameMeasure = 0xFC;  // measure number and position (below)
inline constexpr std::uint8_t kCmdMeasureEnd = 0xFD;
inline constexpr std::uint8_t kCmdEndOfTrack = 0xFE;
inline constexpr std::uint8_t kCmdTerminator = 0xFF;  // ends a track as an end of track does
inline constexpr std::uint8_t kControllerBankSelect = 0;
inline constexpr std::uint8_t kControllerPan = 10;

inline constexpr bool isNote(std::uint8_t command) { return command <= kLastNote; }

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

// Which step bytes count. Two sums are kept along a track, and they differ only in the comment and
// its continuations:
// - the time within a measure, as the converter counts it (pre-scan, part data): the steps of
//   notes, of commands up to 0xF4 and of 0xF6 and 0xF7;
// - the length of a measure, as the player counts it for the song's time signatures and for the
//   length of a loop: the steps of the events below the music key 0xF5 alone, unknown commands
//   included although playing them takes no time.
inline constexpr bool advancesTime(std::uint8_t command) {
  return command < kCmdMusicKey || command == kCmdComment || command == kCmdContinuation;
}
inline constexpr bool countsInMeasureLength(std::uint8_t command) { return command < kCmdMusicKey; }

inline constexpr bool isMeasureBoundary(std::uint8_t command) {
  return command == kCmdSameMeasure || command == kCmdMeasureEnd;
}
inline constexpr bool endsTrack(std::uint8_t command) {
  return command == kCmdEndOfTrack || command == kCmdTerminator;
}

// Same-measure event: measure number = step | (gate & 3) << 8 (10 bits); the position word
// gate | velocity << 8 (its two low bits being the measure number's high bits) is the byte position
// in the track of the measure it refers back to, counted from the track header's first byte.
inline constexpr int sameMeasureNumber(const std::uint8_t* event) { return event[1] | ((event[2] & 3) << 8); }
inline constexpr void setSameMeasureNumber(std::uint8_t* event, int number) {
  event[1] = static_cast<std::uint8_t>(number & 0xFF);
  event[2] = static_cast<std::uint8_t>((event[2] & 0xFC) | ((number >> 8) & 3));
}
inline constexpr int sameMeasurePosition(const std::uint8_t* event) { return readWord(event + 2) & 0xFFFC; }
inline constexpr void addSameMeasurePosition(std::uint8_t* event, int bytes) {
  auto word = static_cast<std::uint16_t>(readWord(event + 2) + bytes);
  writeWord(event + 2, word);
}

}  // namespace tonex
