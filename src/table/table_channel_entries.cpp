/*
 * Carries out the table lines that set per-channel values or change the current channel selection,
 * writing straight into the shared conversion table. Each handler reads its numbers from the front
 * of the text, with every read leaving the remainder for the next, and range checks come before
 * the number is used as an array index. The selection is a set of channel flags plus
 * selectionActive, and the line dispatcher consults the latter to decide whether mapping lines
 * count.
 */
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

bool shiftsToSecondPort(const TableContext& context) {
  return context.options.tableChannelShift == kSecondPortShift;
}

}  // namespace

int setInitialProgram(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return kLineMalformed;
  ProgramValue value;
  if (!readProgramValue(text, value)) return kLineMalformed;
  // A value can be well formed and still ask for nothing to be stored; the line is then accepted
  // and the channel keeps what it had.
  if (!value.store) return kLineAccepted;
  ConversionTable& table = context.table;
  // The flag is needed beside the value because program 0 is a valid choice and looks like an
  // unset entry.
  table.initialProgramSet[channel] = 1;
  table.initialProgram[channel] = value.program;
  // A program given without a bank leaves an earlier initial bank in force.
  if (value.hasBank) {
    table.initialBankSet[channel] = 1;
    table.initialBank[channel] = value.bank;
  }
  return kLineAccepted;
}

int setInitialBank(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return kLineMalformed;
  ConversionTable& table = context.table;
  // The first bank given for a channel stays; only a later "IP" with a bank replaces it.
  if (table.initialBankSet[channel] != 0) return kLineAccepted;
  std::uint32_t bank = 0;
  if (!readNumberInRange(text, 0, kHighestValue, bank, text)) return kLineMalformed;
  table.initialBankSet[channel] = 1;
  table.initialBank[channel] = static_cast<std::uint8_t>(bank);
  return kLineAccepted;
}

int setChannelMap(TableContext& context, std::string_view text) {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, from, text)) return kLineMalformed;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, to, text)) return kLineMalformed;
  // A later line for the same source channel replaces the earlier one, and several sources may
  // share one target.
  context.table.channelMap[from] = static_cast<std::uint8_t>(to);
  return kLineAccepted;
}

int selectChannelRange(TableContext& context, std::string_view text) {
  std::uint32_t first = 0;
  if (!readNumberInRange(text, 0, kLastChannel, first, text)) return kLineMalformed;
  // A second word that is absent or not made of digits only leaves the single channel `first`.
  std::uint32_t last = first;
  NumberText second;
  std::string_view rest;
  if (readNumberText(NumberMode::kWord, text, second, rest) && !second.empty()) {
    last = leadingNumberValue(second.view());
    // Returning here keeps the old selection, which is cleared only further down. "5 3" and "5 0"
    // both end here, since the second number is below the first.
    if (last < first || last > kLastChannel) return kLineMalformed;
  }
  ConversionTable& table = context.table;
  table.selectedChannels.fill(0);
  // As last is never below first, this means both are 0, as in "0" alone.
  if (last == 0) {
    table.selectionActive = 0;
    return kLineAccepted;
  }
  // "0 5" selects channels 1 to 5, because entry 0 names no channel.
  if (first == 0) first = 1;
  table.selectionActive = 1;
  // The range moves as a whole or not at all: "3 5" becomes 19 to 21, but "10 20" stays, as
  // shifting it would run past channel 32.
  if (shiftsToSecondPort(context) && first <= 16 && last <= 16) {
    first += kSecondPortShift;
    last += kSecondPortShift;
  }
  for (std::uint32_t channel = first; channel <= last; ++channel) table.selectedChannels[channel] = 1;
  return kLineAccepted;
}

int selectSetupSection(TableContext& context, std::string_view section) {
  ConversionTable& table = context.table;
  // Cleared before the section is known, so a bad section name leaves no channel selected and
  // sectionKind at rhythm.
  table.selectedChannels.fill(0);
  // Stays 1 for a known section even if its channel set is empty.
  table.selectionActive = 1;
  table.sectionKind = kSectionRhythm;
  // The setup's channel sets are already on the second port with /R; they are not shifted again.
  if (section == "#RHYTHM") {
    table.selectedChannels = context.options.rhythmChannels;
  } else if (section == "#LA") {
    table.selectedChannels = context.options.laChannels;
    table.sectionKind = kSectionLa;
  } else if (section == "#PCM") {
    table.selectedChannels = context.options.pcmChannels;
    table.sectionKind = kSectionPcm;
  } else {
    table.selectionActive = 0;
    return kLineMalformed;
  }
  return kLineAccepted;
}

int deselectChannel(TableContext& context, std::string_view text) {
  std::uint32_t channel = 0;
  if (!readNumberInRange(text, kFirstChannel, kLastChannel, channel, text)) return kLineMalformed;
  // Shifted as in selectChannelRange so that both name the same channels: 3 removes 19, while 20
  // stays 20.
  if (shiftsToSecondPort(context) && channel <= 16) channel += kSecondPortShift;
  ConversionTable& table = context.table;
  table.selectedChannels[channel] = 0;
  // Removing the last channel ends the selection, and later mapping lines are then ignored instead
  // of being applied to no channel.
  if (!anySelected(table.selectedChannels)) table.selectionActive = 0;
  return kLineAccepted;
}

}  // namespace tonex
