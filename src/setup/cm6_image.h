// The CM6 setup image: the first 22601 bytes of a CM6 file, kept as read, and a map of the fields
// the program reads: each decoded by its offset, from the one list of offsets below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tonex {

inline constexpr std::size_t kCm6ImageSize = 22601;

// The signature a CM6 file opens with: the maker at 0, kKind at kKindOffset and the module it was
// made on (kModules) at kModuleOffset. The conversion reads a setup by its offsets alone; the MIDI
// file sends one only with this signature.
namespace cm6 {
inline constexpr std::string_view kMaker = "COME ON MUSIC";  // at offset 0
inline constexpr std::size_t kKindOffset = 0x10;
inline constexpr std::string_view kKind = "R ";
inline constexpr std::size_t kModuleOffset = 0x12;
inline constexpr std::array<std::string_view, 2> kModules = {"MT-32", "CM-64"};
}  // namespace cm6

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

// An LA patch: in patch memory (8 bytes) or in a part's temporary area (16 bytes: the same fields,
// then the output level and the panpot). It reads the bytes of an image that must outlive it.
class LaPatch {
 public:
  explicit constexpr LaPatch(const std::uint8_t* at) : at_(at) {}
  constexpr std::uint8_t timbreGroup() const { return at_[cm6::kTimbreGroup]; }    // 0 A, 1 B, 2 I, 3 R
  constexpr std::uint8_t timbreNumber() const { return at_[cm6::kTimbreNumber]; }  // 0..63
  constexpr std::uint8_t keyShift() const { return at_[cm6::kLaKeyShift]; }        // kLaNoKeyShift: none
  constexpr std::uint8_t fineTune() const { return at_[cm6::kLaFineTune]; }        // kNoDetune: none
  constexpr std::uint8_t benderRange() const { return at_[cm6::kLaBenderRange]; }
  constexpr std::uint8_t assignMode() const { return at_[cm6::kLaAssignMode]; }      // 0..3
  constexpr std::uint8_t reverbSwitch() const { return at_[cm6::kLaReverbSwitch]; }  // nonzero: on
  // REQUIRES: a temporary area's patch.
  constexpr std::uint8_t outputLevel() const { return at_[cm6::kLaOutputLevel]; }
  constexpr std::uint8_t panpot() const { return at_[cm6::kLaPanpot]; }  // 0..14, 7 = centre

 private:
  const std::uint8_t* at_;
};

// A PCM patch: in patch memory (19 bytes) or in a part's temporary area (21 bytes: the same fields,
// then the panpot and the output level).
class PcmPatch {
 public:
  explicit constexpr PcmPatch(const std::uint8_t* at) : at_(at) {}
  constexpr std::uint8_t toneMedia() const { return at_[cm6::kToneMedia]; }  // 0 internal, nonzero card
  constexpr std::uint8_t toneNumber() const { return at_[cm6::kToneNumber]; }
  constexpr std::uint8_t keyShift() const { return at_[cm6::kPcmKeyShift]; }  // kPcmNoKeyShift: none
  constexpr std::uint8_t fineTune() const { return at_[cm6::kPcmFineTune]; }  // kNoDetune: none
  constexpr std::uint8_t benderRange() const { return at_[cm6::kPcmBenderRange]; }
  constexpr std::uint8_t assignMode() const { return at_[cm6::kPcmAssignMode]; }
  constexpr std::uint8_t reverbSwitch() const { return at_[cm6::kPcmReverbSwitch]; }  // nonzero: on
  constexpr std::uint8_t velocitySense() const { return at_[cm6::kPcmVelocitySense]; }
  constexpr std::uint8_t envelopeAttack() const { return at_[cm6::kPcmEnvelopeAttack]; }    // 64: unchanged
  constexpr std::uint8_t envelopeRelease() const { return at_[cm6::kPcmEnvelopeRelease]; }  // 64: unchanged
  // REQUIRES: a temporary area's patch.
  constexpr std::uint8_t panpot() const { return at_[cm6::kPcmPanpot]; }
  constexpr std::uint8_t outputLevel() const { return at_[cm6::kPcmOutputLevel]; }

 private:
  const std::uint8_t* at_;
};

// The setup of one rhythm key.
class RhythmKey {
 public:
  explicit constexpr RhythmKey(const std::uint8_t* at) : at_(at) {}
  // 0..63: memory timbre; 64..127: rhythm sound + 64
  constexpr std::uint8_t timbre() const { return at_[cm6::kRhythmTimbre]; }
  constexpr std::uint8_t outputLevel() const { return at_[cm6::kRhythmOutputLevel]; }
  constexpr std::uint8_t panpot() const { return at_[cm6::kRhythmPanpot]; }  // 0..14, 7 = centre
  constexpr std::uint8_t reverbSwitch() const { return at_[cm6::kRhythmReverbSwitch]; }

 private:
  const std::uint8_t* at_;
};

// The system area of the LA or the PCM sound source.
struct SoundSystem {
  std::uint8_t masterTune;  // 0..127, through the source's tune table
  std::uint8_t reverbMode;  // 0..3: Room, Hall, Plate, Delay
  std::uint8_t reverbTime;  // 0..7, printed + 1
  std::uint8_t reverbLevel;
  std::uint8_t masterVolume;
};

// The image as read, with named accessors for its fields. A part is 0..cm6::kLaParts - 1 (LA),
// cm6::kRhythmPart (the rhythm part, which shares the LA part arrays) or 0..cm6::kPcmParts - 1
// (PCM); a program 0..127; a rhythm key cm6::kFirstRhythmKey..cm6::kLastRhythmKey.
struct Cm6Image {
  std::array<std::uint8_t, kCm6ImageSize> bytes{};  // all zero while no setup was read
  bool loaded = false;  // false: no setup file was read; nothing may read the bytes as a setup

  SoundSystem laSystem() const {
    return {bytes[cm6::kLaMasterTune], bytes[cm6::kLaReverbMode], bytes[cm6::kLaReverbTime],
            bytes[cm6::kLaReverbLevel], bytes[cm6::kLaMasterVolume]};
  }
  SoundSystem pcmSystem() const {
    return {bytes[cm6::kPcmMasterTune], bytes[cm6::kPcmReverbMode], bytes[cm6::kPcmReverbTime],
            bytes[cm6::kPcmReverbLevel], bytes[cm6::kPcmMasterVolume]};
  }
  // 0..15 = channels 1..16; cm6::kReceivesNothing and above: the part receives nothing.
  std::uint8_t laMidiChannel(int part) const { return at(cm6::kLaMidiChannel, part, 1); }
  std::uint8_t pcmMidiChannel(int part) const { return at(cm6::kPcmMidiChannel, part, 1); }
  std::uint8_t laPartialReserve(int part) const { return at(cm6::kLaPartialReserve, part, 1); }
  std::uint8_t pcmPartialReserve(int part) const { return at(cm6::kPcmPartialReserve, part, 1); }
  // The program shown for an LA part (not the rhythm part) or a PCM part.
  std::uint8_t laPartProgram(int part) const { return at(cm6::kLaPartProgram, part, 1); }
  std::uint8_t pcmPartProgram(int part) const { return at(cm6::kPcmPartProgram, part, 1); }
  // The patch a part plays now (its temporary area).
  LaPatch laPartPatch(int part) const {
    return LaPatch(field(cm6::kLaPatchTemp, part, cm6::kLaPatchTempSize));
  }
  PcmPatch pcmPartPatch(int part) const {
    return PcmPatch(field(cm6::kPcmPatchTemp, part, cm6::kPcmPatchTempSize));
  }
  // The first byte of the 10-byte timbre name of an LA part's timbre (its temporary timbre).
  const std::uint8_t* laPartTimbreNameBytes(int part) const {
    return field(cm6::kLaTimbreTemp, part, cm6::kLaTimbreTempSize);
  }
  // The patch memory of a program.
  LaPatch laPatch(int program) const {
    return LaPatch(field(cm6::kLaPatchMemory, program, cm6::kLaPatchSize));
  }
  PcmPatch pcmPatch(int program) const {
    return PcmPatch(field(cm6::kPcmPatchMemory, program, cm6::kPcmPatchSize));
  }
  // The first byte of the 10-byte timbre name of memory timbre 0..63.
  const std::uint8_t* memoryTimbreNameBytes(int number) const {
    return field(cm6::kLaTimbreMemory, number, cm6::kLaTimbreMemorySize);
  }
  RhythmKey rhythmKey(int key) const {
    return RhythmKey(field(cm6::kRhythmSetup, key - cm6::kFirstRhythmKey, cm6::kRhythmKeySize));
  }

 private:
  const std::uint8_t* field(std::size_t start, int index, std::size_t size) const {
    return bytes.data() + start + size * static_cast<std::size_t>(index);
  }
  std::uint8_t at(std::size_t start, int index, std::size_t size) const { return *field(start, index, size); }
};

}  // namespace tonex
