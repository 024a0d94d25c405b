// The conversion job: converts one song once the run driver has settled the names and asked its
// questions. Every fault inside ends the run (ProgramExit).
#pragma once

#include "run/run_state.h"

namespace tonex {

void runConversionJob(RunState& state);

}  // namespace tonex
