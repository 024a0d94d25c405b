// The conversion job: once the run driver has settled the names and asked its questions, runs the
// conversion library (convert/conversion.h) on the song through the disk's file reader and puts its
// outputs in place. Every fault inside ends the run (ProgramExit).
#pragma once

#include "run/run_state.h"

namespace tonex {

void runConversionJob(RunState& state);

}  // namespace tonex
