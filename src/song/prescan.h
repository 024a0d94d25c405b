// The song pre-scan: for every channel, the track that sounds it first.
#pragma once

#include <cstdint>
#include <span>

#include "base/text_sinks.h"
#include "song/song.h"
#include "song/song_state.h"

namespace tonex {

// Walks every track of the song once (18 or 36), showing each track number on `console`. A track
// that cannot be read ends the run, after its number is shown, before any track is converted.
FirstNotes prescan(const Song& song, MessageSink& console);

// Walks `events` (a track's event area) of track `track` (1..36), on the channel of the track
// header's `channelByte`, and records its earliest sounding note in `firstNotes` when it comes
// strictly before the one recorded so far (measure first, then the steps into the measure).
void prescanTrack(int track, std::uint8_t channelByte, std::span<const std::uint8_t> events,
                  FirstNotes& firstNotes);

}  // namespace tonex
