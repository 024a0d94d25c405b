// One RCP track played into an SMF track: notes with their gates, channel messages, exclusives,
// texts, and what the track hands to the conductor (key signatures, cue points, tempo changes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/conversion_events.h"
#include "player/event_expander.h"
#include "player/playback_song.h"
#include "player/smf_track_writer.h"

namespace tonex::smf {

// A meta event for the conductor track: its type and data.
struct ConductorMeta {
  std::int64_t tick = 0;
  std::uint8_t type = 0;
  Bytes data;
};

// A relative tempo event: rate 1..255 (64 = the header tempo), gradation speed 0..255.
struct TempoRequest {
  std::int64_t tick = 0;
  int rate = 0;
  int speed = 0;
};

struct TrackPerformance {
  bool written = false;  // neither muted nor empty: `chunk` holds the SMF track
  Bytes chunk;
  std::int64_t endTick = 0;
  std::vector<ConductorMeta> conductor;
  std::size_t madeBytes = 0;  // of the MIDI file, at the least: the chunk and the conductor metas
};

struct SongPlayback {
  const PlaybackSong& song;
  bool mixedPorts = false;                 // the track headers name more than one port
  std::int64_t setupTicks = 0;             // every track starts after the setup block
  ConversionObserver* observer = nullptr;  // told of the notes and program changes written
};

// Port of a track header's channel byte (a track without a channel counts as the first port).
int headerPort(const PlaybackTrack& track);

// The measures of a track (muted and empty ones too), one at a time: the step sum of the events
// below F5 (unknown commands too, though they take no time) up to each measure end or end of track,
// the measures without any steps left out.
class TrackMeasures {
 public:
  // The units visited are taken from `budget`, which must outlive this.
  TrackMeasures(const PlaybackTrack& track, int timebase, PlayBudget& budget)
      : expander_(track, timebase, budget) {}
  // Fails as the timing unknown for a same-measure reference outside the track, as too long when
  // the budget runs out (event_expander.h).
  std::optional<std::uint64_t> next();

 private:
  EventExpander expander_;
};

class TempoMap;

// Plays every track of the song, one result per track in file order, taking the units visited from
// `budget`. The tracks that are heard play side by side, each a little ahead of the others at most,
// and hand their tempo requests to `tempo` as they go. Fails as the timing unknown for a
// same-measure reference outside its track; as too long when the budget runs out or what the tracks
// and the tempo changes have made already holds more than kMaxSmfSize bytes of the MIDI file.
std::vector<TrackPerformance> performTracks(const SongPlayback& playback, TempoMap& tempo,
                                            PlayBudget& budget);

}  // namespace tonex::smf
