#include "report/mapping_listing.h"

#include <optional>
#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "report/report_fields.h"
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
  // The bank counts only when the entry is mapped as well, so a bank flag on an unmapped entry
  // still gives the blanks.
  std::string column = entry.mapped != 0 && entry.hasBank != 0
                           ? formatText(texts::kLogProgramBank, int{entry.newBank})
                           : std::string(texts::kLogProgramNoBank);
  column += formatText(texts::kLogProgramNew, entry.mapped != 0 ? int{entry.newProgram} : program);
  return column;
}

void writeRhythmKeys(const Listed& listed, int channel, LogSink& log) {
  const auto& bytes = listed.setup.bytes;
  log.write(texts::kListRhythmHeading);
  for (int note = cm6::kFirstRhythmKey; note <= cm6::kLastRhythmKey; ++note) {
    if (listed.used.rhythmNotes[note] == 0) continue;
    const std::size_t key = cm6::kRhythmSetup + cm6::kRhythmKeySize * (note - cm6::kFirstRhythmKey);
    const TimbreShown timbre = rhythmKeyTimbreName(listed.setup, bytes[key + cm6::kRhythmTimbre]);
    const PanShown pan = panShown(bytes[key + cm6::kRhythmPanpot]);
    const NoteMapEntry& mapping = listed.table.noteMap[channel][note];
    log.write(formatText(texts::kListRhythmRow, note, timbre.letter, timbre.number, timbre.name.c_str(),
                         reverbSwitchText(bytes[key + cm6::kRhythmReverbSwitch]),
                         int{bytes[key + cm6::kRhythmOutputLevel]}, pan.letter, pan.distance,
                         mapping.mapped != 0 ? int{mapping.newNote} : note));
  }
}

void writeLaPrograms(const Listed& listed, int channel, LogSink& log) {
  const auto& bytes = listed.setup.bytes;
  log.write(texts::kListLaHeading);
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.laPrograms[program] == 0) continue;
    const std::size_t patch = cm6::kLaPatchMemory + cm6::kLaPatchSize * program;
    const std::uint8_t group = bytes[patch + cm6::kTimbreGroup];
    const std::uint8_t number = bytes[patch + cm6::kTimbreNumber];
    log.write(formatText(texts::kListLaRow, program, laGroupLetter(group), int{number},
                         laTimbreName(listed.setup, group, number).c_str(),
                         reverbSwitchText(bytes[patch + cm6::kLaReverbSwitch]),
                         bytes[patch + cm6::kLaKeyShift] - cm6::kLaNoKeyShift,
                         bytes[patch + cm6::kLaFineTune] - cm6::kNoDetune,
                         bytes[patch + cm6::kLaAssignMode] + 1, int{bytes[patch + cm6::kLaBenderRange]}));
    log.write(newProgramColumn(listed.table.programMap[channel][program], program));
  }
}

void writePcmPrograms(const Listed& listed, int channel, LogSink& log) {
  const auto& bytes = listed.setup.bytes;
  log.write(texts::kListPcmHeading);
  for (int program = 0; program < static_cast<int>(cm6::kPatchCount); ++program) {
    if (listed.used.pcmPrograms[program] == 0) continue;
    const std::size_t patch = cm6::kPcmPatchMemory + cm6::kPcmPatchSize * program;
    const std::uint8_t media = bytes[patch + cm6::kToneMedia];
    const std::uint8_t tone = bytes[patch + cm6::kToneNumber];
    log.write(
        formatText(texts::kListPcmRow, program, pcmMediaLetter(media), int{tone},
                   pcmToneName(media, tone).c_str(), reverbSwitchText(bytes[patch + cm6::kPcmReverbSwitch]),
                   bytes[patch + cm6::kPcmKeyShift] - cm6::kPcmNoKeyShift,
                   bytes[patch + cm6::kPcmFineTune] - cm6::kNoDetune, bytes[patch + cm6::kPcmAssignMode] + 1,
                   int{bytes[patch + cm6::kPcmBenderRange]}, int{bytes[patch + cm6::kPcmVelocitySense]},
                   bytes[patch + cm6::kPcmEnvelopeAttack] - cm6::kEnvelopeUnchanged,
                   bytes[patch + cm6::kPcmEnvelopeRelease] - cm6::kEnvelopeUnchanged));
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
