// Reading the CM6 setup of the source song, and the part channels it gives.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_names.h"
#include "base/run_options.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"

namespace tonex {

// The setup file of the run: inputDirectory + setupName, setupName alone when it is an absolute path
// (a /T name beginning with '/' or '\'), or, when the song names none, programDirectory + "TONEX.CM6"
// when that is a file, else dataDirectory + "TONEX.CM6" when that one is, else the first of the two.
std::string setupFilePath(const FileNames& names);

// The first 22601 bytes of the setup file `path`, marked loaded. A file that cannot be opened or
// holds fewer bytes ends the run with the message of the file access, naming `path`.
Cm6Image readCm6Setup(const std::string& path);

// The receive channels of the setup's parts: LA and rhythm parts for the CM-300 (with or without
// CM-32P), PCM parts for the CM-300 and the CM-500; none for a source not made for a CM-64. With a
// `channelShift` of 16 (/R) they stand for the second port. A channel shared by an LA part and a PCM
// part counts as a PCM channel only.
PartChannels partChannelsOf(const Cm6Image& setup, TargetModule target, std::uint16_t channelShift);

}  // namespace tonex
