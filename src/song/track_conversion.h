// The track conversion loop: every track converted, listed in the LOG and laid out as the output
// song holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/conversion_events.h"
#include "base/run_options.h"
#include "base/text_sinks.h"
#include "setup/part_channels.h"
#include "song/song.h"
#include "song/song_state.h"
#include "table/conversion_table.h"

namespace tonex {

// What the conversion of every track reads besides the song.
struct TrackConversion {
  const ConversionTable& table;
  const PartChannels& setupChannels;  // empty for a source not made for a CM-64
  const FirstNotes& firstNotes;
  const PartData& part;  // empty without /I
  PanMode panMode;
};

struct ConvertedSong {
  std::vector<std::uint8_t> bytes;  // the output song: its header, then the converted tracks
  UsedFlags used;                   // programs and notes met on the setup's channels
};

// Converts the song's tracks in order (18 or 36) behind `outputHeader`, showing each track number on
// `console`. Every track is told to `observer` as it begins, then its changes; each converted track
// gets its new size and its channel moved through the channel map. A track that cannot be read or
// grows too large ends the run.
ConvertedSong convertTracks(const Song& song, const RcpHeader& outputHeader, const TrackConversion& with,
                            MessageSink& console, ConversionObserver& observer);

}  // namespace tonex
