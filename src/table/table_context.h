// What the table language works on while a table file is read: the table it fills, the state that
// lives from one line to the next and is dropped with the file (the preprocessor's and the channel
// selection), and the settings and setup that its entries consult (read only).
#pragma once

#include <cstdint>

#include "base/channel.h"
#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "table/conversion_table.h"
#include "table/line_result.h"
#include "table/table_preprocessor.h"

namespace tonex {

// The section of the setup that the last CM6SEL chose; it decides how "T" reads.
enum class TableSection : std::uint8_t { kRhythm, kLa, kPcm };

// The channels that the mapping entries work on.
struct TableSelection {
  TableSection section = TableSection::kRhythm;
  bool active = false;  // a selection is in force
  ChannelFlags channels{};
};

struct TableContext {
  ConversionTable& table;
  TablePreprocessor& preprocessor;
  TableSelection& selection;
  std::uint16_t channelShift;         // 0, or 16 with /R
  const PartChannels& setupChannels;  // what CM6SEL selects
  const Cm6Image& setup;              // the patch lists that "T" searches
  MessageSink& warnings;              // standard error: an entry that applies to no channel
};

}  // namespace tonex
