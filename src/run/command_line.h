// The command line: the reset of the run state, the reading of the arguments into the run's options
// and names, and the usage text.
#pragma once

#include "base/message.h"
#include "run/run_state.h"

namespace tonex {

// Puts the run state into its starting form: options all zero, the conversion table cleared with the
// identity channel map, and every file-name text empty.
void resetRunState(RunState& state);

// Reads arguments 1..argc-1 in order, upper-casing each in place (bytes a..z only), into
// state.options, state.table.channelMap and the five command-line names.
//   "/x" or "-x": option letter x (3 5 6 E C F I T P R S H ?); any other letter is passed over with
//                 a warning on standard error, an option of a single character without one.
//   "/DIR/...":   a file name when DIR is an existing directory (an absolute path), whatever its
//                 second letter; "-x" always stays an option.
//   otherwise:    a file name; the first is inputName, every later one replaces outputName (a third
//                 or later one with a warning naming the output name that is used).
//   "--":         every later argument is a file name.
//   "--help":     the usage text, then the options that it does not list.
//   "--version":  ends the run with the version line and status 0.
//   "--yes":      every question of the run is answered Y (answerYes = 1).
//   "--smf":      a MIDI file is written beside the output song too (writeSmf = 1).
//   "--recover":  the first file name is a folder whose killed runs are finished (recover = 1).
//   "--word":     any other long option ends the run, status 1, with a diagnostic on standard error.
// REQUIRES: argv holds argc texts (argv[0] is the program's own path and is not looked at).
// Ends the run (ProgramExit) with the usage text and status 0 when there are no arguments or on /H,
// /? or --help; with the version line and status 0 on --version; with status 1 and the option's
// message on the first faulty /C, /F, /I or /T.
// Returns normally when every argument has been taken.
void parseCommandLine(RunState& state, int argc, char** argv);

// The usage text written as a line (followed by one more line end).
Message usageText();

}  // namespace tonex
