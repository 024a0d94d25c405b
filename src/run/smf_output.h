// The Standard MIDI File written beside the output song with --smf (OUTPUT.MID for OUTPUT.RCP),
// rendered from exactly the bytes the song file gets. It is committed together with the song, so a
// fault before the commit leaves neither file, and an existing file of either name stays as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/replaced_file.h"
#include "run/run_state.h"

namespace tonex {

// The MIDI file's name: the output song's with the extension ".MID".
std::string smfFileName(const FileNames& names);

// Renders `song` (the converted song, header and tracks as written) into `file`, with the setups
// that its header names (CM6 and GSD), read from the input song's directory. A named setup that
// cannot be read is left out with a line on standard error; a song whose timing cannot be known
// ends the run.
void writeSmfFile(const RunState& state, std::span<const std::uint8_t> song, ReplacedFile& file);

}  // namespace tonex
