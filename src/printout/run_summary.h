// The console summary of a run: the banner, the song, output and setup file names and the title.
#pragma once

#include "base/file_names.h"
#include "base/text_sinks.h"
#include "song/rcp_layout.h"

namespace tonex {

// Shown once the setup and the part data are read and before the table file is: the clear-screen
// sequence, the banner, and between two rules of 78 hyphens the names and the cleaned song title.
// An empty output name (only the LOG is made) is shown as nothing, an empty setup name as
// TextId::kSummaryNoSetup.
void showRunSummary(const FileNames& names, const RcpHeader& header, MessageSink& console);

}  // namespace tonex
