// The Standard MIDI File written beside the output song with --smf (OUTPUT.MID for OUTPUT.RCP). The
// conversion renders it (convert/conversion.h); it is committed together with the song, so a fault
// before the commit leaves neither file, and an existing file of either name stays as it was.
#pragma once

#include <string>

#include "base/file_names.h"

namespace tonex {

// The MIDI file's name: the output song's with the extension ".MID".
std::string smfFileName(const FileNames& names);

}  // namespace tonex
