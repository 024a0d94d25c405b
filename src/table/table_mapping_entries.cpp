#include "table/table_mapping_entries.h"

#include <cstddef>

#include "table/table_words.h"

namespace tonex {
namespace {

constexpr std::uint32_t kHighestValue = 127;  // programs and notes
constexpr std::uint32_t kHighestLaTimbre = 63;
constexpr std::uint32_t kHighestPcmTone = 127;

bool isSelected(const TableContext& context, int channel) { return context.selection.channels[channel] != 0; }

// Builds a whole new entry, so nothing of an earlier mapping survives: after "5 1:20", a line "5
// 30" leaves program 30 with hasBank and newBank both 0.
ProgramMapEntry programEntry(const ProgramValue& value) {
  ProgramMapEntry entry;
  entry.mapped = 1;
  entry.hasBank = value.hasBank ? 1 : 0;
  entry.newProgram = value.program;
  entry.newBank = value.hasBank ? value.bank : 0;
  return entry;
}

// True when the patch memory of `program` plays LA timbre `group`/`number` (in an LA section) or
// PCM tone `group`/`number` (group being the tone media).
bool patchPlays(const Cm6Image& setup, TableSection section, int program, std::uint32_t group,
                std::uint32_t number) {
  if (section == TableSection::kLa) {
    const LaPatch patch = setup.laPatch(program);
    return patch.timbreGroup() == group && patch.timbreNumber() == number;
  }
  const PcmPatch patch = setup.pcmPatch(program);
  return patch.toneMedia() == group && patch.toneNumber() == number;
}

}  // namespace

LineResult mapProgram(TableContext& context, std::string_view text) {
  std::uint32_t source = 0;
  if (!readNumberInRange(text, 0, kHighestValue, source, text)) return LineResult::kMalformed;
  ProgramValue value;
  if (!readProgramValue(text, value)) return LineResult::kMalformed;
  if (!value.store) return LineResult::kAccepted;
  ConversionTable& table = context.table;
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (isSelected(context, channel)) table.programMap[channel][source] = programEntry(value);
  }
  return LineResult::kAccepted;
}

LineResult mapNote(TableContext& context, std::string_view text) {
  std::uint32_t source = 0;
  if (!readNumberInRange(text, 0, kHighestValue, source, text)) return LineResult::kMalformed;
  NumberText replacement;
  if (!readNumberText(NumberMode::kWord, text, replacement, text)) return LineResult::kMalformed;
  if (replacement.empty()) return LineResult::kAccepted;
  std::uint32_t newNote = leadingNumberValue(replacement.view());
  if (newNote > kHighestValue) return LineResult::kMalformed;
  ConversionTable& table = context.table;
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (!isSelected(context, channel)) continue;
    NoteMapEntry& entry = table.noteMap[channel][source];
    entry.mapped = 1;
    entry.newNote = static_cast<std::uint8_t>(newNote);
  }
  return LineResult::kAccepted;
}

LineResult mapTimbre(TableContext& context, std::string_view text) {
  TableSection section = context.selection.section;
  if (section != TableSection::kLa && section != TableSection::kPcm) return LineResult::kAccepted;
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return LineResult::kMalformed;
  std::string_view letters = section == TableSection::kLa ? cm6::kLaGroupLetters : cm6::kPcmMediaLetters;
  std::size_t group = letters.find(text[start]);
  if (group == std::string_view::npos) return LineResult::kMalformed;
  NumberText timbre;
  if (!readNumberText(NumberMode::kAttached, text.substr(start + 1), timbre, text) || timbre.empty()) {
    return LineResult::kMalformed;
  }
  std::uint32_t number = leadingNumberValue(timbre.view());
  const std::uint32_t highest = section == TableSection::kLa ? kHighestLaTimbre : kHighestPcmTone;
  if (number > highest) return LineResult::kMalformed;
  ProgramValue value;
  if (!readProgramValue(text, value)) return LineResult::kMalformed;
  if (!value.store) return LineResult::kAccepted;
  applyTimbreMapping(context, section, static_cast<std::uint32_t>(group), number, value);
  return LineResult::kAccepted;
}

void applyTimbreMapping(TableContext& context, TableSection section, std::uint32_t group,
                        std::uint32_t number, const ProgramValue& value) {
  if (!context.setup.loaded) return;
  ConversionTable& table = context.table;
  for (int patch = 0; patch < static_cast<int>(cm6::kPatchCount); ++patch) {
    if (!patchPlays(context.setup, section, patch, group, number)) continue;
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
      ProgramMapEntry& entry = table.programMap[channel][patch];
      if (isSelected(context, channel) && entry.mapped == 0) entry = programEntry(value);
    }
  }
}

}  // namespace tonex
