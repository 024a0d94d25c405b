// The conversion table: how channels, programs and notes are converted.
//
// Starts as made (or with /S its ports exchanged), filled only while the table file is read, read afterwards
// by the event rewriting and the mapping listing. Per-channel arrays are indexed by the song's own channel
// number (before the channel map); only numbers that name a channel (namesChannel) are ever set, entry 0
// stays empty.
#pragma once

#include <array>
#include <cstdint>

#include "base/channel.h"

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

// The channel map that moves nothing: every channel number to itself.
constexpr std::array<std::uint8_t, kChannelCount> identityChannelMap() {
  std::array<std::uint8_t, kChannelCount> map{};
  for (int channel = 0; channel <= kLastChannel; ++channel) map[channel] = static_cast<std::uint8_t>(channel);
  return map;
}

// A table as made is the starting form: everything zero, and the channel map the identity.
struct ConversionTable {
  // Every channel of the setup's parts once a table file was read (none without one): where pans are
  // reversed under the default pan mode.
  ChannelFlags panChannels{};
  std::array<std::uint8_t, kChannelCount> channelMap =
      identityChannelMap();  // source -> channel; [0] stays 0
  std::array<std::uint8_t, kChannelCount> initialProgram{};
  std::array<std::uint8_t, kChannelCount> initialBank{};
  ChannelFlags initialBankSet{};
  ChannelFlags initialProgramSet{};
  std::array<std::array<ProgramMapEntry, 128>, kLastChannel + 1> programMap{};
  std::array<std::array<NoteMapEntry, 128>, kLastChannel + 1> noteMap{};
};

}  // namespace tonex
