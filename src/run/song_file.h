// Reading the input song into memory, once.
#pragma once

#include <string>

#include "platform/file_access.h"
#include "song/song.h"

namespace tonex {

// Reads the open song `input` from its start, as far as a song can reach (kMaxSongSize bytes), and
// checks its header (Song::fromBytes). A read error ends the run with the read-failure message
// naming `name`.
Song readSongFile(const std::string& name, DataFile& input);

}  // namespace tonex
