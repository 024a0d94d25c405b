// The program's run: the command line, the checks and questions that settle the file names, then the
// conversion job once.
#pragma once

#include "run/run_state.h"

namespace tonex {

// Runs the program on its arguments (argv[0] is the program's own path). `state` is the run's
// working storage, created by the caller. Returns after a finished run, having written the final
// empty line; every other end of the run is a ProgramExit (the usage text with status 0, a fault or
// a "no" answer with status 1). Running out of memory surfaces as std::bad_alloc.
void runProgram(RunState& state, int argc, char** argv);

}  // namespace tonex
