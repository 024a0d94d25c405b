// Channel numbers, and the one rule of which of them name a channel.
#pragma once

#include <array>
#include <cstdint>

namespace tonex {

// Channel numbers index every per-channel array: 1..16 are the MPU port's channels (printed M1..M16),
// 17..32 the RS port's (printed R1..R16). Arrays have 34 entries; only 1..32 are ever set.
inline constexpr int kChannelCount = 34;
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 32;
inline constexpr int kPortChannels = 16;  // the channels of one port: channel c of the RS port is c + 16
using ChannelFlags = std::array<std::uint8_t, kChannelCount>;

// Only 1..32 name a channel. Every other number names none: 0 (a track that is off, a channel change
// to 0) and 33..255 (a track header byte of 32..254, a channel change above 32). Such a number has no
// per-channel table entry and sets no flag: it is never mapped, gets nothing inserted, and the events
// that play on it pass as they are.
inline constexpr bool namesChannel(int channel) {
  return channel >= kFirstChannel && channel <= kLastChannel;
}

}  // namespace tonex
