// The device parameter events of one track: Roland DT1 messages (DD base address, DF device, DE
// parameter), Yamaha parameter messages (D0 base address, D1 device, D2/D3 parameter) and the fixed
// messages of C0..CF and DC. The device and base address are the track's own, set by its events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "player/smf_track_writer.h"

namespace tonex::smf {

class ParameterEvents {
 public:
  // True for the commands above (C4 is none). `message` is then what the event sends, if anything:
  // state events and events with a value above 7F send nothing, and C0..CF and DC need `channel`.
  bool play(const std::array<std::uint8_t, 4>& event, std::optional<int> channel,
            std::optional<Bytes>& message);

 private:
  std::array<std::uint8_t, 2> rolandDevice_ = {0x10, 0x16};  // MT-32
  std::array<std::uint8_t, 2> rolandBase_ = {0x00, 0x10};
  std::array<std::uint8_t, 2> yamahaDevice_ = {0x10, 0x4C};
  std::array<std::uint8_t, 2> yamahaBase_ = {0x00, 0x00};
};

}  // namespace tonex::smf
