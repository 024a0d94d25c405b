#include "table/table_channel_entries.h"

#include <cstdint>

#include "table/table_words.h"

namespace tonex {
namespace {

constexpr std::uint32_t kHighestValue = 127;  // programs, banks and notes
constexpr std::uint32_t kSecondPortShift = 16;

bool anySelected(const ChannelFlags& flags) {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (flags[channel] != 0) return true;
  }
  return false;
}

bool shiftsToSecondPort(const TableContext& context) { return context.channelShift == kSecondPortShift; }

}  // namespace

LineResult setInitialProgram(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return LineResult::kMalformed;
  ProgramValue value;
  if (!readProgramValue(text, value)) return LineResult::kMalformed;
  if (!value.store) return LineResult::kAccepted;
  ConversionTable& table = context.table;
  table.initialProgramSet[channel] = 1;
  table.initialProgram[channel] = value.program;
  if (value.hasBank) {
    table.initialBankSet[channel] = 1;
    table.initialBank[channel] = value.bank;
  }
  return LineResult::kAccepted;
}

LineResult setInitialBank(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return LineResult::kMalformed;
  ConversionTable& table = context.table;
  // The first bank given for a channel stays; only a later "IP" with a bank replaces it.
  if (table.initialBankSet[channel] != 0) return LineResult::kAccepted;
  std::uint32_t bank = 0;
  if (!readNumberInRange(text, 0, kHighestValue, bank, text)) return LineResult::kMalformed;
  table.initialBankSet[channel] = 1;
  table.initialBank[channel] = static_cast<std::uint8_t>(bank);
  return LineResult::kAccepted;
}

LineResult setChannelMap(TableContext& context, std::string_view text) {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, from, text)) return LineResult::kMalformed;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, to, text)) return LineResult::kMalformed;
  context.table.channelMap[from] = static_cast<std::uint8_t>(to);
  return LineResult::kAccepted;
}

LineResult selectChannelRange(TableContext& context, std::string_view text) {
  std::uint32_t first = 0;
  if (!readNumberInRange(text, 0, kLastChannel, first, text)) return LineResult::kMalformed;
  // A second word that is absent or not made of digits only leaves the single channel `first`.
  std::uint32_t last = first;
  NumberText second;
  std::string_view rest;
  if (readNumberText(NumberMode::kWord, text, second, rest) && !second.empty()) {
    last = leadingNumberValue(second.view());
    if (last < first || last > kLastChannel) return LineResult::kMalformed;
  }
  TableSelection& selection = context.selection;
  selection.channels.fill(0);
  if (last == 0) {
    selection.active = false;
    return LineResult::kAccepted;
  }
  if (first == 0) first = 1;
  selection.active = true;
  if (shiftsToSecondPort(context) && first <= 16 && last <= 16) {
    first += kSecondPortShift;
    last += kSecondPortShift;
  }
  for (std::uint32_t channel = first; channel <= last; ++channel) selection.channels[channel] = 1;
  return LineResult::kAccepted;
}

LineResult selectSetupSection(TableContext& context, std::string_view section) {
  TableSelection& selection = context.selection;
  selection.channels.fill(0);
  selection.active = true;
  selection.section = TableSection::kRhythm;
  // The setup's channel sets are already on the second port with /R; they are not shifted again.
  if (section == "#RHYTHM") {
    selection.channels = context.setupChannels.rhythm;
  } else if (section == "#LA") {
    selection.channels = context.setupChannels.la;
    selection.section = TableSection::kLa;
  } else if (section == "#PCM") {
    selection.channels = context.setupChannels.pcm;
    selection.section = TableSection::kPcm;
  } else {
    selection.active = false;
    return LineResult::kMalformed;
  }
  return LineResult::kAccepted;
}

LineResult deselectChannel(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return LineResult::kMalformed;
  if (shiftsToSecondPort(context) && channel <= 16) channel += kSecondPortShift;
  TableSelection& selection = context.selection;
  selection.channels[channel] = 0;
  if (!anySelected(selection.channels)) selection.active = false;
  return LineResult::kAccepted;
}

}  // namespace tonex
