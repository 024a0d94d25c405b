#include "printout/mapping_listing.h"

#include <optional>
#include <string>

#include "setup/timbre_names.h"

namespace tonex {
namespace {

// What the three listings show.
struct Listed {
  const Cm6Image& setup;
  const UsedFlags& used;
  const ConversionTable& table;
};

// The channel whose maps a listing shows: the lowest channel number 1..32 flagged in `channels`.
std::optional<int> listingChannel(const ChannelFlags& channels) {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (channels[channel] != 0) return channel;
  }
  return std::nullopt;
}

// A program listed with what its map makes of it: the new program and bank, or the program itself.
void listProgram(TimbreKind kind, int program, const TimbreShown& timbre, const ProgramMapEntry& entry,
                 ConversionObserver& observer) {
  const bool mapped = entry.mapped != 0;
  observer.timbreListed({kind, program, timbre.letter, timbre.number, timbre.name,
                         mapped ? int{entry.newProgram} : program,
                         mapped && entry.hasBank != 0 ? std::optional<int>(entry.newBank) : std::nullopt});
}

void listRhythmKeys(const Listed& listed, int channel, ConversionObserver& observer) {
  observer.listingBegun({TimbreKind::kRhythm});
  for (int note = cm6::kFirstRhythmKey; note <= cm6::kLastRhythmKey; ++note) {
    if (listed.used.rhythmNotes[note] == 0) continue;
    const TimbreShown timbre = rhythmKeyTimbreName(listed.setup, listed.setup.rhythmKey(note).timbre());
    const NoteMapEntry& mapping = listed.table.noteMap[channel][note];
    observer.timbreListed({TimbreKind::kRhythm, note, timbre.letter, timbre.number, timbre.name,
                           mapping.mapped != 0 ? int{mapping.newNote} : note, std::nullopt});
  }
}

void listLaPrograms(const Listed& listed, int channel, ConversionObserver& observer) {
  observer.listingBegun({TimbreKind::kLa});
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.laPrograms[program] == 0) continue;
    const LaPatch patch = listed.setup.laPatch(program);
    const std::uint8_t group = patch.timbreGroup();
    const std::uint8_t number = patch.timbreNumber();
    const TimbreShown timbre{laGroupLetter(group), int{number}, laTimbreName(listed.setup, group, number)};
    listProgram(TimbreKind::kLa, program, timbre, listed.table.programMap[channel][program], observer);
  }
}

void listPcmPrograms(const Listed& listed, int channel, ConversionObserver& observer) {
  observer.listingBegun({TimbreKind::kPcm});
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.pcmPrograms[program] == 0) continue;
    const PcmPatch patch = listed.setup.pcmPatch(program);
    const std::uint8_t media = patch.toneMedia();
    const std::uint8_t tone = patch.toneNumber();
    const TimbreShown timbre{pcmMediaLetter(media), int{tone}, pcmToneName(media, tone)};
    listProgram(TimbreKind::kPcm, program, timbre, listed.table.programMap[channel][program], observer);
  }
}

}  // namespace

void listTimbresUsed(const Cm6Image& setup, const PartChannels& channels, const UsedFlags& used,
                     const ConversionTable& table, ConversionObserver& observer) {
  const Listed listed{setup, used, table};
  if (auto channel = listingChannel(channels.rhythm)) listRhythmKeys(listed, *channel, observer);
  if (auto channel = listingChannel(channels.la)) listLaPrograms(listed, *channel, observer);
  if (auto channel = listingChannel(channels.pcm)) listPcmPrograms(listed, *channel, observer);
}

}  // namespace tonex
