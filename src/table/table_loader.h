// Loading the conversion table file named with /F into the run's ConversionTable.
#pragma once

#include "run/run_state.h"

namespace tonex {

// Reads the table file (nothing at all when no /F was given), fills state.table, and finally rebuilds
// state.table.selectedChannels from the setup's part channels. A file that cannot be opened or a
// malformed line ends the run with its message.
void loadTableFile(RunState& state);

}  // namespace tonex
