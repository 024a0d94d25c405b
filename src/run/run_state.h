// The shell's record of a run: the console, the options and names as the command line and the run
// driver settle them, the conversion table as the reset and /S start it, and the setup the job read
// (which the written-files check and the MIDI file look at). It is created by main and passed to the
// shell's steps; the stages below src/run never see it, each takes what it reads in its signature.
// There is no other mutable state, except the names of the temporary files that the interrupt
// handlers remove (platform/interrupt_cleanup.cpp), which a signal handler cannot be handed.
#pragma once

#include "base/file_names.h"
#include "base/run_options.h"
#include "platform/console.h"
#include "setup/cm6_image.h"
#include "table/conversion_table.h"

namespace tonex {

struct RunState {
  explicit RunState(Console& consoleOut) : console(consoleOut) {}

  Console& console;  // standard output for messages, standard error for diagnostics
  RunOptions options;
  FileNames names;
  ConversionTable table;  // as the reset and /S leave it; the table file starts from it
  Cm6Image setup;         // the setup read, when the source is made for a CM-64
};

}  // namespace tonex
