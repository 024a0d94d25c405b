// The conversion table: how channels, programs and notes are converted.
//
// Set up by the reset and /S, filled only while the table file is read, read afterwards by the event
// rewriting and the mapping listing. Per-channel arrays are indexed by the song's own channel number
// (before the channel map); only numbers that name a channel (namesChannel) are ever set, entry 0
// stays empty.
#pragma once

#include <array>
#include <cstdint>

#include "base/run_options.h"

namespace tonex {

struct ProgramMapEntry {
  std::uint8_t mapped = 0;      // 1: program changes to this program on this channel are converted
  std::uint8_t hasBank = 0;     // 1: a bank select goes in front of the new program change
  std::uint8_t newProgram = 0;  // 0..127
  std::uint8_t newBank = 0;     // 0..127; 0 when hasBank is 0
};

struct NoteMapEntry {
  std::uint8_t mapped = 0;   // 1: this note on this channel is converted
  std::uint8_t newNote = 0;  // 0..127; 0 silences the note (its gate becomes 0) instead
};

inline constexpr int kMaxDefines = 21;       // symbols, the card symbol counted
inline constexpr int kMaxIfDepth = 21;       // open #IFDEF blocks
inline constexpr int kMaxSymbolLength = 40;  // longer names are stored as their first 40 bytes

// Table sections chosen by CM6SEL (sectionKind).
inline constexpr std::uint8_t kSectionRhythm = 0;
inline constexpr std::uint8_t kSectionLa = 1;
inline constexpr std::uint8_t kSectionPcm = 2;

struct ConversionTable {
  // Preprocessor and selection state, used only while the table file is read.
  std::int16_t defineCount = 0;                           // 0..21
  std::uint8_t sectionKind = kSectionRhythm;              // last CM6SEL section; decides how T reads
  std::uint8_t selectionActive = 0;                       // 1 while a channel selection is in force
  std::uint8_t skipping = 0;                              // 1 inside a block whose symbol is undefined
  std::uint8_t ifDepth = 0;                               // open blocks, 0..21
  std::array<std::uint8_t, kMaxIfDepth + 1> skipStack{};  // skipping of each depth; [0] is 0
  std::array<std::array<char, kMaxSymbolLength + 2>, kMaxDefines + 1> defines{};  // zero-filled

  // While reading: the current selection. Afterwards: every channel of the setup's parts, where
  // pans are corrected under the default pan mode.
  ChannelFlags selectedChannels{};
  std::array<std::uint8_t, kChannelCount> channelMap{};  // source channel -> channel; [0] stays 0
  std::array<std::uint8_t, kChannelCount> initialProgram{};
  std::array<std::uint8_t, kChannelCount> initialBank{};
  ChannelFlags initialBankSet{};
  ChannelFlags initialProgramSet{};
  std::array<std::array<ProgramMapEntry, 128>, kLastChannel + 1> programMap{};
  std::array<std::array<NoteMapEntry, 128>, kLastChannel + 1> noteMap{};
};

// The starting form: everything zero, and the channel map the identity (nothing moves).
inline void resetConversionTable(ConversionTable& table) {
  table = ConversionTable{};
  for (int channel = 0; channel <= kLastChannel; ++channel) {
    table.channelMap[channel] = static_cast<std::uint8_t>(channel);
  }
}

}  // namespace tonex
