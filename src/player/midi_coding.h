// How a Standard MIDI File codes its numbers and events: big-endian words, variable-length numbers,
// the status bytes of channel messages, exclusives and metas, and the meta types this renderer writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tonex::smf {

using Bytes = std::vector<std::uint8_t>;

// Status bytes: a channel message's kind in the high four bits, its channel (0..15) in the low four.
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kPolyPressure = 0xA0;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr std::uint8_t kExclusiveStart = 0xF0;
inline constexpr std::uint8_t kExclusiveEnd = 0xF7;  // also the status of an exclusive's continuation
inline constexpr std::uint8_t kMeta = 0xFF;
inline constexpr std::uint8_t kStatusBit = 0x80;  // set in a status byte, clear in a data byte
inline constexpr std::uint8_t kBankSelect = 0;    // the controller that selects a program's bank

// The kind of the channel message whose status is `status`.
inline constexpr std::uint8_t messageKind(std::uint8_t status) { return status & 0xF0; }
// The number of data bytes after a channel message's status.
inline constexpr std::size_t dataBytesOf(std::uint8_t status) {
  return messageKind(status) == kProgramChange || messageKind(status) == kChannelPressure ? 1 : 2;
}

// Meta event types this renderer writes.
inline constexpr std::uint8_t kMetaText = 0x01;
inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaCuePoint = 0x07;
inline constexpr std::uint8_t kMetaPort = 0x21;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;
inline constexpr std::uint8_t kMetaKeySignature = 0x59;

// Appends the low `bytes` bytes of `value`, the highest first.
inline void appendBigEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The `count` bytes at `at` of `bytes` as one number, the highest first.
inline std::uint32_t readBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

// Appends `value` as a variable-length quantity: seven bits a byte, the highest first, every byte but
// the last with its top bit set.
inline void appendVariableLength(Bytes& out, std::uint64_t value) {
  std::array<std::uint8_t, 10> groups{};
  std::size_t count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// The variable-length quantity of at most `longest` bytes at `at` of `bytes` (`at` moved past what
// was read); empty when `bytes` ends first or the number runs longer.
inline std::optional<std::uint64_t> readVariableLength(std::span<const std::uint8_t> bytes, std::size_t& at,
                                                       int longest = 4) {
  std::uint64_t value = 0;
  for (int i = 0; i < longest && at < bytes.size(); ++i) {
    std::uint8_t b = bytes[at++];
    value = (value << 7) | (b & 0x7Fu);
    if ((b & kStatusBit) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace tonex::smf
