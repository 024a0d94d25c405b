// Reading the CM6 setup of the source song, and the part channels it gives.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_reader.h"
#include "base/run_options.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"

namespace tonex {

// The setup image from `file`, the first kCm6ImageSize bytes of the setup file `path` as read, marked
// loaded. A file that was not found or could not be opened ends the run with the open message, one
// that holds fewer bytes or failed its read with the read message, each naming `path`.
Cm6Image cm6SetupFrom(const std::string& path, const FileContent& file);

// The receive channels of the setup's parts: LA and rhythm parts for the CM-300 (with or without
// CM-32P), PCM parts for the CM-300 and the CM-500; none for a source not made for a CM-64. With a
// `channelShift` of 16 (/R) they stand for the second port. A channel shared by an LA part and a PCM
// part counts as a PCM channel only.
PartChannels partChannelsOf(const Cm6Image& setup, TargetModule target, std::uint16_t channelShift);

// The channels on which a part of the setup receives that the target does not convert, so that it
// plays the module it was written for, shifted as in partChannelsOf: the CM-500 leaves its LA and
// rhythm parts (to its own LA sounds), the CM-300 with CM-32P its PCM parts (to the CM-32P), each also
// where it shares a channel with a part that is converted; the CM-300 leaves none. A source not made
// for a CM-64, or a setup that was not loaded, leaves none either: no part is known.
ChannelFlags channelsLeftToSourceModules(const Cm6Image& setup, TargetModule target,
                                         std::uint16_t channelShift);

}  // namespace tonex
