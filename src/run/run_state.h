// The shell's record of a run: the console, the options and names as the command line and the run
// driver settle them, and the conversion table as the reset and /S start it. It is created by main
// and passed to the shell's steps; the conversion library (src/convert) and the stages below it
// never see it, each takes what it reads in its signature.
// There is no other mutable state, except the names of the temporary files that the interrupt
// handlers remove (platform/interrupt_cleanup.cpp), which a signal handler cannot be handed.
#pragma once

#include "base/file_names.h"
#include "base/run_options.h"
#include "platform/console.h"
#include "table/conversion_table.h"

namespace tonex {

struct RunState {
  explicit RunState(Console& consoleOut) : console(consoleOut) {}

  Console& console;  // standard output for messages, standard error for diagnostics
  RunOptions options;
  FileNames names;
  ConversionTable table;  // as the reset and /S leave it; the table file starts from it
};

}  // namespace tonex
