// The files that a run writes are never files that it reads: before the LOG or the output song is
// written, each is compared with the input song, the CM6 setup, the table and the part data (and
// with each other), by path and by device and inode, so that symbolic and hard links are seen
// through. A match ends the run with the same-file message, status 1, and every file stays as it
// was.
#pragma once

#include <string>

#include "convert/conversion.h"
#include "run/run_state.h"

namespace tonex {

// `logName` is the LOG the run is about to create; the output song is `state.names.outputName`
// unless only the LOG is made, and with --smf the MIDI file beside it too. `read` are the files the
// conversion read.
void refuseWritingReadFiles(const RunState& state, const FilesRead& read, const std::string& logName);

}  // namespace tonex
