// The setups sent before the song: for a GS setup file (GSD) and a CM6 setup image, a reset, then
// the setup as DT1 messages, all spread over whole measures at a tempo slow enough for the module
// to take each message in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "player/gs_setup_layout.h"
#include "player/smf_track_writer.h"
#include "setup/cm6_image.h"

namespace tonex::smf {

// Bytes of the setup image the messages are taken from (up to the end of the PCM system area).
inline constexpr std::size_t kSetupImageNeeded = cm6::kPcmMasterTune + cm6::kPcmSystemSize;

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

// The reset and the DT1 messages of a CM6 image (at least kSetupImageNeeded bytes; the signature
// is not looked at), in the order the module takes them.
std::vector<Bytes> setupMessages(std::span<const std::uint8_t> image);

// True for a CM6 setup file that can be sent: at least kSetupImageNeeded bytes, with cm6::kMaker
// at its start, cm6::kKind at cm6::kKindOffset and one of cm6::kModules at cm6::kModuleOffset.
bool isCm6Setup(std::span<const std::uint8_t> file);

// True for a GS setup file: at least kGsSetupNeeded bytes, with gsd::kMaker at its start and
// gsd::kKind at gsd::kKindOffset.
bool isGsSetup(std::span<const std::uint8_t> file);

// The GS reset and the DT1 messages of a GS setup file (isGsSetup): system parameters, reverb,
// chorus, voice reserve, the sixteen parts' patch parameters and the two drum maps, the bulk data as
// nibbles.
std::vector<Bytes> gsSetupMessages(std::span<const std::uint8_t> file);

// Times the messages over the setup measures: at least four quarter notes and one tick each, in
// measures of 4/4 (of n/1 for a header beat unit of 1 with n beats). `songTempo` is the song's
// microseconds per quarter note.
SetupBlock timeSetupBlock(std::vector<Bytes> messages, int timebase, std::uint8_t headerNumerator,
                          std::uint8_t headerDenominator, std::uint32_t songTempo);

}  // namespace tonex::smf
