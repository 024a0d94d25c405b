// Loading the conversion table file named with /F.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_reader.h"
#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "table/conversion_table.h"

namespace tonex {

// The table file's name as it is first looked for: whatever extension the user gave becomes ".TBL";
// empty when no /F was given.
std::string tableFileName(const std::string& given);

// What reading a table file consults besides the file.
struct TableSource {
  std::string fileName;               // the file read, for messages; empty: no table file is read
  std::int16_t cardNumber;            // /Cn: the card symbol is defined first; 0 = none
  std::uint16_t channelShift;         // 16 with /R
  const Cm6Image& setup;              // the patch lists that "T" searches (none when not loaded)
  const PartChannels& setupChannels;  // what CM6SEL selects
};

// The table `start` (as the reset and /S left it) filled from `file`, the content of the file
// source.fileName (read whole, at most kLargestTable bytes), showing on `console` that it is read;
// then its panChannels set to every channel of the setup's parts. Without a file name it is `start`
// unchanged. A file that was not found, could not be opened or was too large ends the run with the
// access message before anything is shown; a malformed line with its message; a failed read, after
// the lines before it, with the access message too.
// An entry that applies to no channel, and a UTF-8 byte order mark at the start of the file (skipped:
// tables are read as Shift-JIS), each get one line on `warnings`.
ConversionTable loadTableFile(const TableSource& source, const FileContent& file,
                              const ConversionTable& start, MessageSink& console, MessageSink& warnings);

// No table comes near 16 MB; a larger file is not one (and could take minutes to read).
inline constexpr std::size_t kLargestTable = std::size_t{16} << 20;

}  // namespace tonex
