// The opening of the LOG: the banner, the files of the run, the song title and, for a song made for
// a CM-64 setup, the initial values of every part of that setup.
#pragma once

#include "platform/log_file.h"
#include "run/run_state.h"

namespace tonex {

// Writes the banner, the input, output (empty when only the LOG is made) and setup names and the
// cleaned title; then, unless the source is not for a CM-64, the initial part values of the setup.
void writeLogHeader(const RunState& state, LogFile& log);

// The initial part values alone: the LA system line and parts, the rhythm part, the PCM system line
// and parts. REQUIRES: a setup image was read.
void writeInitialPartValues(const Cm6Image& image, LogFile& log);

}  // namespace tonex
