// The end of the LOG: every rhythm key, LA program and PCM program that the song used on the
// setup's parts, with its settings in the setup and what the table converts it to.
#pragma once

#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "song/song_state.h"
#include "table/conversion_table.h"

namespace tonex {

// Writes the rhythm key table (notes 24..108 only), the LA program table and the PCM program
// table. Each takes its NEW column from the maps of one channel, the lowest flagged channel of its
// part set, and is left out whole, heading included, when that set has no flagged channel.
// REQUIRES: a setup image was read (the source is for a CM-64).
void writeMappingListing(const Cm6Image& setup, const PartChannels& channels, const UsedFlags& used,
                         const ConversionTable& table, LogSink& log);

}  // namespace tonex
