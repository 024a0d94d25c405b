// The console summary of a run: the banner, the song, output and setup file names and the title.
#pragma once

#include "run/run_state.h"

namespace tonex {

// Shown once the setup and the part data are read and before the table file is: the clear-screen
// sequence, the banner, and between two rules of 78 hyphens the names and the cleaned song title.
// An empty output name (only the LOG is made) is shown as nothing, an empty setup name as "無".
void showRunSummary(RunState& state);

}  // namespace tonex
