// The run's settings, set by the command line and read by the stages that they concern.
#pragma once

#include <cstdint>

#include "base/channel.h"

namespace tonex {

// The sound module that the converted song is meant for (/3, /5, /6), or /E: a source song that was
// not made for a CM-64 setup.
enum class TargetModule : std::uint8_t { kCm300, kCm500, kCm300WithCm32p, kNotCm64 };

// What happens to pan control changes (/P, /P2).
enum class PanMode : std::uint8_t {
  kPass,           // pans pass as they are
  kSetupChannels,  // reversed on the channels of the setup's parts (the default)
  kAllChannels,    // reversed on every channel
};

struct RunOptions {
  std::uint16_t tableChannelShift = 0;  // 0, or 16 with /R: table and setup channels 1..16 mean 17..32
  std::int16_t cardNumber = 0;          // SN-U110 card 1..99 from /Cn; 0 = none
  PanMode panMode = PanMode::kPass;
  TargetModule targetModule = TargetModule::kCm300;
  std::uint8_t logOnly = 0;    // 1: no output song, only the LOG
  std::uint8_t answerYes = 0;  // 1 with --yes: every question is answered Y without a key
  std::uint8_t writeSmf = 0;   // 1 (--smf): a MIDI file beside the output song too
  std::uint8_t recover = 0;    // 1 (--recover): the first file name is a folder whose killed runs'
                               // writing is finished; nothing is converted
};

}  // namespace tonex
