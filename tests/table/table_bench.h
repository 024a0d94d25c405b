// A conversion table with the settings and setup image its entries read, for the table tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/program_exit.h"
#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "support/exit_text.h"
#include "table/conversion_table.h"
#include "table/table_context.h"
#include "table/table_line.h"

namespace tonex::testing {

struct TableBench {
  std::uint16_t channelShift = 0;  // 16: /R
  PartChannels channels;           // the setup's part channels
  std::unique_ptr<Cm6Image> setup = std::make_unique<Cm6Image>();
  std::unique_ptr<ConversionTable> table = std::make_unique<ConversionTable>();
  TablePreprocessor preprocessor;
  TableSelection selection;
  MessageList warnings;  // what the lines said on standard error

  TableBench() = default;

  // Carries out `lines` in order, numbered from 1, each cleaned as the loader cleans a line read from
  // the file. Returns the content error's bytes, or "" when every line was accepted.
  std::string run(const std::vector<std::string>& lines) {
    TableContext context{*table, preprocessor, selection, channelShift, channels, *setup, warnings};
    int number = 0;
    for (const std::string& text : lines) {
      ++number;
      RawLine raw;
      raw.length = std::min(text.size(), raw.bytes.size() - 1);
      std::copy_n(text.begin(), raw.length, raw.bytes.begin());
      CleanedLine cleaned;
      cleanTableLine(raw, cleaned);
      if (cleaned.view().empty()) continue;
      try {
        processTableLine(context, "T.TBL", cleaned.view(), number);
      } catch (const ProgramExit& exit) {
        return fixture::consoleText(exit);
      }
    }
    return std::string();
  }

  // Setup patch lists: program `program` plays LA timbre group/number, or PCM tone media/number.
  void setLaPatch(int program, std::uint8_t group, std::uint8_t number) {
    setup->bytes[cm6::kLaPatchMemory + program * cm6::kLaPatchSize + cm6::kTimbreGroup] = group;
    setup->bytes[cm6::kLaPatchMemory + program * cm6::kLaPatchSize + cm6::kTimbreNumber] = number;
  }
  void setPcmPatch(int program, std::uint8_t media, std::uint8_t number) {
    setup->bytes[cm6::kPcmPatchMemory + program * cm6::kPcmPatchSize + cm6::kToneMedia] = media;
    setup->bytes[cm6::kPcmPatchMemory + program * cm6::kPcmPatchSize + cm6::kToneNumber] = number;
  }
};

// The channels 1..32 whose flag is set, for readable comparisons.
inline std::vector<int> flaggedChannels(const ChannelFlags& flags) {
  std::vector<int> channels;
  for (int channel = 1; channel <= kLastChannel; ++channel) {
    if (flags[channel] != 0) channels.push_back(channel);
  }
  return channels;
}

inline std::vector<int> channelRange(int first, int last) {
  std::vector<int> channels;
  for (int channel = first; channel <= last; ++channel) channels.push_back(channel);
  return channels;
}

}  // namespace tonex::testing
