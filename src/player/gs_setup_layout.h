// The GS setup file (GSD) layout: a signature, the system and effect parameters, 16 part blocks
// of 122 bytes (part i on channel i + 1), then two drum maps of 82 keys (27..108) of four bytes:
// level, pan, reverb, chorus. Only the MIDI file's setup block reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tonex::smf {

// Bytes of a GS setup file the messages are taken from (up to its second drum map).
inline constexpr std::size_t kGsSetupNeeded = 0x0A71;

namespace gsd {
inline constexpr std::string_view kMaker = "COME ON MUSIC";  // at offset 0
inline constexpr std::size_t kKindOffset = 0x0E;
inline constexpr std::string_view kKind = "GS CONTROL 1.0";
inline constexpr std::size_t kMasterTune = 0x20;    // 4 bytes
inline constexpr std::size_t kMasterVolume = 0x24;  // then key shift and pan
inline constexpr std::size_t kReverb = 0x27;        // 7 bytes
inline constexpr std::size_t kChorus = 0x2E;        // 8 bytes
inline constexpr std::size_t kParts = 0x36;
inline constexpr std::size_t kPartSize = 0x7A;
inline constexpr std::size_t kVoiceReserve = 0x79;  // within a part block
inline constexpr std::size_t kDrumMaps = 0x7D6;
inline constexpr std::size_t kDrumMapSize = 0x14C;
inline constexpr int kFirstDrumKey = 27;
inline constexpr int kDrumKeys = 82;
inline constexpr int kPartCount = 16;
}  // namespace gsd

}  // namespace tonex::smf
