// The CM6 setup sent before the song: a reset, then the setup image as DT1 messages, spread over
// whole measures at a tempo slow enough for the module to take each message in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "song/smf/smf_track_writer.h"

namespace tonex::smf {

// Bytes of the setup image the messages are taken from (up to the PCM system area).
inline constexpr std::size_t kSetupImageNeeded = 0x5843;

struct SetupMessage {
  Bytes message;
  std::int64_t ticks = 0;  // time given to it before the next message
};

struct SetupBlock {
  std::vector<SetupMessage> messages;
  std::int64_t length = 0;       // ticks before the song starts
  std::uint32_t tempo = 0;       // microseconds per quarter note while the setup is sent
  std::int64_t messagesEnd = 0;  // where the last message's time ends
};

// The reset and the DT1 messages of a CM6 image (at least kSetupImageNeeded bytes), in the order
// the module takes them.
std::vector<Bytes> setupMessages(std::span<const std::uint8_t> image);

// Times the messages over the setup measures: at least four quarter notes and one tick each, in
// measures of 4/4 (of n/1 for a header beat unit of 1 with n beats). `songTempo` is the song's
// microseconds per quarter note.
SetupBlock timeSetupBlock(std::vector<Bytes> messages, int timebase, std::uint8_t headerNumerator,
                          std::uint8_t headerDenominator, std::uint32_t songTempo);

}  // namespace tonex::smf
