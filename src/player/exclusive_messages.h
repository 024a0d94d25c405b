// System exclusive messages built from events: the template language of user and track exclusives,
// Roland DT1 parameter messages and the Yamaha and MKS-7 parameter messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "player/smf_track_writer.h"

namespace tonex::smf {

// The values a template may substitute. `channel` is empty on a track without a channel.
struct TemplateValues {
  std::uint8_t gate = 0;       // template byte 80
  std::uint8_t velocity = 0;   // template byte 81
  std::optional<int> channel;  // template byte 82
};

// F0, the template bytes up to its first F7 with 80/81/82 substituted, 83 starting the checksummed
// region and 84 the Roland checksum over it, then F7. Empty when the template holds any other byte
// from 80 up, uses the channel where there is none, or substitutes a value above 7F.
std::optional<Bytes> buildTemplateMessage(std::span<const std::uint8_t> pattern,
                                          const TemplateValues& values);

// The Roland checksum that makes the sum of `bytes` and itself a multiple of 128.
std::uint8_t rolandChecksum(std::span<const std::uint8_t> bytes);

// F0 41 device model 12 address... data... checksum F7 (data bytes kept to 7 bits).
Bytes rolandDataSet(std::uint8_t device, std::uint8_t model, std::span<const std::uint8_t> address,
                    std::span<const std::uint8_t> data);

// The fixed message of a Yamaha or MKS-7 parameter event that needs a channel (C0..C3, C5..CF, DC)
// on channel 0..15, or empty for a command without one.
std::optional<Bytes> deviceParameterMessage(std::uint8_t command, int channel, std::uint8_t first,
                                            std::uint8_t second);

}  // namespace tonex::smf
