// The run's settings, set by the command line, the job and the setup reading, read by every stage.
#pragma once

#include <cstdint>

#include "base/channel.h"

namespace tonex {

// Target sound modules (targetModule).
inline constexpr std::uint8_t kTargetCm300 = 0;
inline constexpr std::uint8_t kTargetCm500 = 1;
inline constexpr std::uint8_t kTargetCm300WithCm32p = 2;
inline constexpr std::uint8_t kTargetNotCm64 = 3;

struct RunOptions {
  std::uint16_t tableChannelShift = 0;       // 0, or 16 with /R: table and setup channels 1..16 mean 17..32
  std::int16_t cardNumber = 0;               // SN-U110 card 1..99 from /Cn; 0 = none
  std::uint8_t panMode = 0;                  // 0: pans pass; 1: corrected on the setup's channels; 2: on all
  std::uint8_t sourceNotCm64 = 0;            // 1: no CM6 setup is read, no initial values, no listing
  std::uint8_t targetModule = kTargetCm300;  // kTargetCm300 .. kTargetNotCm64
  std::uint8_t logOnly = 0;                  // 1: no output song, only the LOG
  std::uint8_t answerYes = 0;                // 1 with --yes: every question is answered Y without a key
  std::uint8_t writeSmf = 0;                 // 1 (--smf): a MIDI file beside the output song too
  ChannelFlags rhythmChannels{};             // nonzero: the setup's rhythm part receives on that channel
  ChannelFlags laChannels{};                 // likewise for its LA parts
  ChannelFlags pcmChannels{};                // likewise for its PCM parts
};

}  // namespace tonex
