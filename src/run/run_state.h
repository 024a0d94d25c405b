// The one record that holds a run's state. It is created by the run driver and passed by reference
// to every stage; there is no other mutable state, except the names of the temporary files that the
// interrupt handlers remove (platform/interrupt_cleanup.cpp), which a signal handler cannot be
// handed.
#pragma once

#include "base/file_names.h"
#include "base/run_options.h"
#include "platform/console.h"
#include "setup/cm6_image.h"
#include "song/rcp_layout.h"
#include "song/song_state.h"
#include "table/conversion_table.h"

namespace tonex {

struct RunState {
  explicit RunState(Console& consoleOut) : console(consoleOut) {}

  Console& console;  // standard output for messages, standard error for diagnostics
  RunOptions options;
  FileNames names;
  ConversionTable table;
  Cm6Image setup;
  RcpHeader inputHeader{};
  RcpHeader outputHeader{};
  FirstNotes firstNotes{};
  UsedFlags used;
  PartData part;
  TrackBuffers tracks;
};

}  // namespace tonex
