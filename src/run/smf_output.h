// The Standard MIDI File written beside the output song with --smf (OUTPUT.MID for OUTPUT.RCP).
//
// The converted song is kept in memory while it is made, so that the MIDI file is rendered from
// exactly the bytes the song file gets. Both files are temporary until the run has finished; a
// fault before that leaves neither, and an existing file of either name stays as it was.
#pragma once

#include <string>

#include "platform/memory_file.h"
#include "platform/replaced_file.h"
#include "run/run_state.h"

namespace tonex {

// The MIDI file's name: the output song's with the extension ".MID".
std::string smfFileName(const FileNames& names);

class SmfOutput {
 public:
  // Starts the MIDI file beside the output song (the open-failure message when it cannot be made).
  explicit SmfOutput(const RunState& state);

  // Where the converted song is written while it is made.
  DataFile& songStream() { return song_.file(); }

  // Writes the finished song to `songFile` and renders the MIDI file from it. A song whose timing
  // cannot be known ends the run, with neither file written.
  void finish(const RunState& state, ReplacedFile& songFile);

  void commit() { file_.commit(); }

 private:
  std::string name_;
  MemoryFile song_;
  ReplacedFile file_;
};

}  // namespace tonex
