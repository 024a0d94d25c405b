// Loading the conversion table file named with /F.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "table/conversion_table.h"

namespace tonex {

// The table file's name as it is opened: whatever extension the user gave becomes ".TBL" (the name
// is not searched for anywhere else); empty when no /F was given.
std::string tableFileName(const std::string& given);

// What reading a table file consults besides the file.
struct TableSource {
  std::string fileName;               // as tableFileName made it; empty: no table file is read
  std::int16_t cardNumber;            // /Cn: the card symbol is defined first; 0 = none
  std::uint16_t channelShift;         // 16 with /R
  const Cm6Image& setup;              // the patch lists that "T" searches (none when not loaded)
  const PartChannels& setupChannels;  // what CM6SEL selects
};

// The table `start` (as the reset and /S left it) filled from the file, showing on `console` that it
// is read; then its panChannels set to every channel of the setup's parts. Without a file name it is
// `start` unchanged. A file that cannot be opened or read, or a malformed line, ends the run with
// its message.
ConversionTable loadTableFile(const TableSource& source, const ConversionTable& start, MessageSink& console);

}  // namespace tonex
