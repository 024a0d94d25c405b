// The end of the LOG: every rhythm key, LA program and PCM program that the song used on the
// setup's parts, with its timbre in the setup and what the table converts it to.
#pragma once

#include "base/conversion_events.h"
#include "setup/cm6_image.h"
#include "setup/part_channels.h"
#include "song/song_state.h"
#include "table/conversion_table.h"

namespace tonex {

// Tells `observer` of the rhythm key listing (notes 24..108 only), the LA program listing and the
// PCM program listing, each begun, then its timbres. Each takes what a timbre becomes from the maps
// of one channel, the lowest flagged channel of its part set, and is left out whole, its beginning
// included, when that set has no flagged channel.
// REQUIRES: a setup image was read (the source is for a CM-64).
void listTimbresUsed(const Cm6Image& setup, const PartChannels& channels, const UsedFlags& used,
                     const ConversionTable& table, ConversionObserver& observer);

}  // namespace tonex
