// Reading the CM6 setup of the source song, and the part channels it gives.
#pragma once

#include <string>

#include "run/run_state.h"

namespace tonex {

// The setup file of the run: inputDirectory + setupName, setupName alone when it is an absolute path
// (a /T name beginning with '/' or '\'), or, when the song names none, programDirectory + "TONEX.CM6"
// when that is a file, else dataDirectory + "TONEX.CM6" when that one is, else the first of the two.
std::string setupFilePath(const FileNames& names);

// Reads the first 22601 bytes of the setup file into state.setup (marking it loaded) and sets the
// part channel flags for the target (fillPartChannels). A file that cannot be opened or holds fewer
// bytes ends the run with the message of the file access, naming the path built.
void readCm6Setup(RunState& state);

// Sets the options' laChannels, rhythmChannels and pcmChannels from the receive channels of the
// setup's parts: LA and rhythm parts for the CM-300 (with or without CM-32P), PCM parts for the
// CM-300 and the CM-500; with /R they stand for the second port. A channel shared by an LA part and
// a PCM part counts as a PCM channel only.
void fillPartChannels(RunOptions& options, const Cm6Image& setup);

}  // namespace tonex
