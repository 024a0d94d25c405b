#include "printout/mapping_listing.h"

#include <optional>
#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "printout/report_fields.h"
#include "setup/timbre_names.h"

namespace tonex {
namespace {

// What the three tables show.
struct Listed {
  const Cm6Image& setup;
  const UsedFlags& used;
  const ConversionTable& table;
};

// The channel whose maps a table shows: the lowest channel number 1..32 flagged in `channels`.
std::optional<int> listingChannel(const ChannelFlags& channels) {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (channels[channel] != 0) return channel;
  }
  return std::nullopt;
}

// The NEW column of a program row: "bank:" or four blanks, then the new program (the old one when
// the program is not converted).
std::string newProgramColumn(const ProgramMapEntry& entry, int program) {
  std::string column = entry.mapped != 0 && entry.hasBank != 0
                           ? formatText(texts::kLogProgramBank, int{entry.newBank})
                           : std::string(texts::kLogProgramNoBank);
  column += formatText(texts::kLogProgramNew, entry.mapped != 0 ? int{entry.newProgram} : program);
  return column;
}

void writeRhythmKeys(const Listed& listed, int channel, LogSink& log) {
  log.write(texts::kListRhythmHeading);
  for (int note = cm6::kFirstRhythmKey; note <= cm6::kLastRhythmKey; ++note) {
    if (listed.used.rhythmNotes[note] == 0) continue;
    const RhythmKey key = listed.setup.rhythmKey(note);
    const TimbreShown timbre = rhythmKeyTimbreName(listed.setup, key.timbre());
    const PanShown pan = panShown(key.panpot());
    const NoteMapEntry& mapping = listed.table.noteMap[channel][note];
    log.write(formatText(texts::kListRhythmRow, note, timbre.letter, timbre.number, timbre.name.c_str(),
                         reverbSwitchText(key.reverbSwitch()), int{key.outputLevel()}, pan.letter,
                         pan.distance, mapping.mapped != 0 ? int{mapping.newNote} : note));
  }
}

void writeLaPrograms(const Listed& listed, int channel, LogSink& log) {
  log.write(texts::kListLaHeading);
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.laPrograms[program] == 0) continue;
    const LaPatch patch = listed.setup.laPatch(program);
    const std::uint8_t group = patch.timbreGroup();
    const std::uint8_t number = patch.timbreNumber();
    log.write(formatText(texts::kListLaRow, program, laGroupLetter(group), int{number},
                         laTimbreName(listed.setup, group, number).c_str(),
                         reverbSwitchText(patch.reverbSwitch()), patch.keyShift() - cm6::kLaNoKeyShift,
                         patch.fineTune() - cm6::kNoDetune, patch.assignMode() + 1,
                         int{patch.benderRange()}));
    log.write(newProgramColumn(listed.table.programMap[channel][program], program));
  }
}

void writePcmPrograms(const Listed& listed, int channel, LogSink& log) {
  log.write(texts::kListPcmHeading);
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.pcmPrograms[program] == 0) continue;
    const PcmPatch patch = listed.setup.pcmPatch(program);
    const std::uint8_t media = patch.toneMedia();
    const std::uint8_t tone = patch.toneNumber();
    log.write(formatText(texts::kListPcmRow, program, pcmMediaLetter(media), int{tone},
                         pcmToneName(media, tone).c_str(), reverbSwitchText(patch.reverbSwitch()),
                         patch.keyShift() - cm6::kPcmNoKeyShift, patch.fineTune() - cm6::kNoDetune,
                         patch.assignMode() + 1, int{patch.benderRange()}, int{patch.velocitySense()},
                         patch.envelopeAttack() - cm6::kEnvelopeUnchanged,
                         patch.envelopeRelease() - cm6::kEnvelopeUnchanged));
    log.write(newProgramColumn(listed.table.programMap[channel][program], program));
  }
}

}  // namespace

void writeMappingListing(const Cm6Image& setup, const PartChannels& channels, const UsedFlags& used,
                         const ConversionTable& table, LogSink& log) {
  const Listed listed{setup, used, table};
  if (auto channel = listingChannel(channels.rhythm)) writeRhythmKeys(listed, *channel, log);
  if (auto channel = listingChannel(channels.la)) writeLaPrograms(listed, *channel, log);
  if (auto channel = listingChannel(channels.pcm)) writePcmPrograms(listed, *channel, log);
}

}  // namespace tonex
