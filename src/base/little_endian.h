// Little-endian words as the song, setup and part data files store them: the low byte first.
#pragma once

#include <cstdint>

namespace tonex {

// REQUIRES: two readable bytes at `bytes`.
inline constexpr std::uint16_t readWord(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// REQUIRES: two writable bytes at `bytes`.
inline constexpr void writeWord(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace tonex
