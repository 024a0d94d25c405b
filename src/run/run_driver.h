// The program's run: the arguments read and the run settled by the library (convert/invocation.h,
// convert/run.h) with the disk and the keyboard as its host, then the conversion job once.
#pragma once

#include "base/fault.h"
#include "platform/console.h"

namespace tonex {

// Runs the program on its arguments (argv[0] is its own path; argc may be 0). Every way the run ends
// early comes back as its Fault, for the caller to show: the usage and version texts (status 0), a
// fault or a "no" answer (status 1). A finished run has written its final empty line.
Result<Done> runProgram(Console& console, int argc, char** argv);

// Runs the program as runProgram does and shows the way it ended: the fault's console messages, its
// diagnostic, and when standard error is not where standard output is seen, the fault once more as
// a "tonex: SONG: reason" line there. Gives the exit status.
int runAndShowProgram(Console& console, int argc, char** argv);

}  // namespace tonex
