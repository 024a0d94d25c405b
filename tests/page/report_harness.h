// The page's report of a small run for the report tests: a song converted in-process through a table
// that moves channel 1 to 3, with the MIDI file asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/library_harness.h"
#include "e2e/conversion_support.h"
#include "page/report_builder.h"
#include "support/fixture.h"

namespace tonex::testing {

// The report of converting `song` (timebase 48) in `library`, whose LOG and console the caller may
// read afterwards; nothing, with a test failure naming the console's text, when the run fails.
inline std::optional<ConversionReport> reportOfTableRun(const fixture::Song& song, Library& library) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[0x1C0] = 48;  // the timebase: ticks per quarter note
  library.files.add("SONG.RCP", bytes);
  library.files.add("/PROG/TONEX.CM6", e2e::partSetup().bytes);
  library.files.add("TAB.TBL", std::string("CH 1 3\r\n"));
  library.request.names.tableFileName = "TAB";
  library.request.options.writeSmf = 1;
  ReportBuilder builder;
  Result<ConvertedFiles> done =
      convertSong(library.request, library.files, {library.console, library.warnings}, library.log, &builder);
  EXPECT_TRUE(done) << library.consoleText(done);
  if (!done) return std::nullopt;
  return builder.report();
}

}  // namespace tonex::testing
