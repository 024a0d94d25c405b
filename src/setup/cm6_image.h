// The CM6 setup image: the first 22601 bytes of a CM6 file, kept as read and read at fixed offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tonex {

inline constexpr std::size_t kCm6ImageSize = 22601;

// Offsets of the fields the program reads (all bytes unsigned).
namespace cm6 {
// The parts: LA parts 1..8, then the rhythm part as the ninth entry of the LA part arrays; PCM
// parts 1..6.
inline constexpr int kLaParts = 8;
inline constexpr int kRhythmPart = 8;
inline constexpr int kPcmParts = 6;

inline constexpr std::size_t kLaMasterTune = 128;  // 0..127, through the LA tune table
inline constexpr std::size_t kLaReverbMode = 129;  // 0..3: Room, Hall, Plate, Delay
inline constexpr std::size_t kLaReverbTime = 130;  // printed + 1
inline constexpr std::size_t kLaReverbLevel = 131;
inline constexpr std::size_t kLaPartialReserve = 132;  // 9: LA parts 1..8, then the rhythm part
inline constexpr std::size_t kLaMidiChannel = 141;     // 9: 0..15 = channels 1..16; 16+ = receives nothing
inline constexpr std::uint8_t kReceivesNothing = 16;   // the first receive channel value of no channel
inline constexpr std::size_t kLaMasterVolume = 150;
inline constexpr std::size_t kLaSystemSize = 23;    // the LA system area: kLaMasterTune..kLaMasterVolume
inline constexpr std::size_t kLaPartProgram = 151;  // 8: program shown for LA parts 1..8
inline constexpr std::size_t kLaPatchTemp = 160;    // 9 x 16: current patch of LA parts 1..8, rhythm
inline constexpr std::size_t kLaPatchTempSize = 16;
inline constexpr std::size_t kLaPatchTempCount = 9;
inline constexpr std::size_t kRhythmSetup = 304;  // 85 x 4: notes 24..108; note k at 208 + 4k
inline constexpr std::size_t kRhythmKeySize = 4;
inline constexpr std::size_t kRhythmKeys = 85;
inline constexpr std::size_t kLaTimbreTemp = 644;      // 8 x 246: first 10 bytes are the timbre name
inline constexpr std::size_t kLaTimbreTempSize = 246;  // a whole timbre (of a memory timbre's 256 bytes)
inline constexpr std::size_t kLaTimbreTempCount = 8;
inline constexpr std::size_t kLaPatchMemory = 2612;  // 128 x 8: LA patch of programs 0..127
inline constexpr std::size_t kLaPatchSize = 8;
inline constexpr std::size_t kPatchCount = 128;       // LA and PCM patch memory alike
inline constexpr std::size_t kLaTimbreMemory = 3636;  // 64 x 256: first 10 bytes are the name
inline constexpr std::size_t kLaTimbreMemorySize = 256;
inline constexpr std::size_t kLaTimbreMemoryCount = 64;
inline constexpr std::size_t kPcmPatchTemp = 20020;  // 6 x 21: current patch of PCM parts 1..6
inline constexpr std::size_t kPcmPatchTempSize = 21;
inline constexpr std::size_t kPcmPatchTempCount = 6;
inline constexpr std::size_t kPcmPatchMemory = 20146;  // 128 x 19: PCM patch of programs 0..127
inline constexpr std::size_t kPcmPatchSize = 19;
inline constexpr std::size_t kPcmMasterTune = 22578;
inline constexpr std::size_t kPcmReverbMode = 22579;
inline constexpr std::size_t kPcmReverbTime = 22580;
inline constexpr std::size_t kPcmReverbLevel = 22581;
inline constexpr std::size_t kPcmPartialReserve = 22582;  // 6
inline constexpr std::size_t kPcmMidiChannel = 22588;     // 6, coded as kLaMidiChannel
inline constexpr std::size_t kPcmMasterVolume = 22594;
inline constexpr std::size_t kPcmSystemSize = 17;  // the PCM system area: kPcmMasterTune..kPcmMasterVolume
inline constexpr std::size_t kPcmPartProgram = 22595;  // 6

// Within an LA patch (memory: 8 bytes; temporary: 16 bytes of the same layout).
inline constexpr std::size_t kTimbreGroup = 0;               // 0 A, 1 B, 2 I (memory), 3 R (rhythm)
inline constexpr std::string_view kLaGroupLetters = "ABIR";  // the letter of each kTimbreGroup value
inline constexpr std::size_t kTimbreNumber = 1;              // 0..63
inline constexpr std::size_t kLaKeyShift = 2;                // 24 = no shift
inline constexpr std::size_t kLaFineTune = 3;                // 50 = no detune
inline constexpr std::size_t kLaBenderRange = 4;
inline constexpr std::size_t kLaAssignMode = 5;    // 0..3, printed + 1
inline constexpr std::size_t kLaReverbSwitch = 6;  // nonzero = on
inline constexpr std::size_t kLaOutputLevel = 8;   // temporary area only
inline constexpr std::size_t kLaPanpot = 9;        // temporary area only: 0..14, 7 = centre
// Within a PCM patch (memory: 19 bytes; temporary: 21 bytes).
inline constexpr std::size_t kToneMedia = 0;                // 0 I (internal), nonzero C (card)
inline constexpr std::string_view kPcmMediaLetters = "IC";  // the letter of kToneMedia 0 and 1
inline constexpr std::size_t kToneNumber = 1;
inline constexpr std::size_t kPcmKeyShift = 2;  // 12 = no shift
inline constexpr std::size_t kPcmFineTune = 3;  // 50 = no detune
inline constexpr std::size_t kPcmBenderRange = 4;
inline constexpr std::size_t kPcmAssignMode = 7;        // printed + 1
inline constexpr std::size_t kPcmReverbSwitch = 8;      // nonzero = on
inline constexpr std::size_t kPcmVelocitySense = 9;     // patch memory listing
inline constexpr std::size_t kPcmEnvelopeAttack = 10;   // 64 = unchanged
inline constexpr std::size_t kPcmEnvelopeRelease = 11;  // 64 = unchanged
inline constexpr std::size_t kPcmPanpot = 19;           // temporary area only, printed as a number
inline constexpr std::size_t kPcmOutputLevel = 20;      // temporary area only

// The values that mean "unchanged", which the LOG shows as 0.
inline constexpr int kLaNoKeyShift = 24;
inline constexpr int kPcmNoKeyShift = 12;
inline constexpr int kNoDetune = 50;
inline constexpr int kEnvelopeUnchanged = 64;

// Rhythm key setup (4 bytes per note 24..108).
inline constexpr std::size_t kRhythmTimbre = 0;  // 0..63 memory timbre; 64..127 rhythm sound + 64
inline constexpr std::size_t kRhythmOutputLevel = 1;
inline constexpr std::size_t kRhythmPanpot = 2;  // 0..14, 7 = centre
inline constexpr std::size_t kRhythmReverbSwitch = 3;
inline constexpr int kFirstRhythmKey = 24;
inline constexpr int kLastRhythmKey = 108;
}  // namespace cm6

struct Cm6Image {
  std::array<std::uint8_t, kCm6ImageSize> bytes{};  // all zero while no setup was read
  bool loaded = false;  // false: no setup file was read; nothing may read the bytes as a setup
};

}  // namespace tonex
