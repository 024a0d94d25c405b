// Renders an RCP song as a Standard MIDI File (format 1) that plays it as the sequencer would: a
// conductor track with the song's texts, signatures and tempo, the setup block when the song comes
// with its CM6 setup, then one track for each track that is neither muted nor empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tonex::smf {

// Where a rendering put the song, for a caller that draws it.
struct RenderedLayout {
  std::size_t firstTrackChunk = 1;  // the chunk of the first heard track (after the conductor and the setup)
  std::vector<std::size_t> heardTracks;  // the song's tracks (0 first, file order) that got a chunk, in order
  std::vector<std::int64_t> measureStarts;  // where each of the song's measures begins, before the song's end
  std::int64_t songEnd = 0;                 // the tick where the file ends
};

// `song` is the song's bytes (header and tracks); `setupImage` the CM6 setup image and `gsSetup`
// the GS setup file that the song's header names, as read (empty for none). A CM6 file that
// isCm6Setup refuses or a GS file that isGsSetup refuses gives no setup; when both give one, the GS
// setup is sent first. The result is empty when the song's timing cannot be known: a
// same-measure reference points outside its track, or the timebase is 0 or too large for an SMF.
// Throws PlaysTooLong for a song whose tracks would play more than kMaxPlayedUnits events or whose
// file would be larger than kMaxSmfSize. `layout`, when given, is filled in as the rendering goes.
std::optional<std::vector<std::uint8_t>> renderSmf(std::span<const std::uint8_t> song,
                                                   std::span<const std::uint8_t> setupImage,
                                                   std::span<const std::uint8_t> gsSetup = {},
                                                   RenderedLayout* layout = nullptr);

}  // namespace tonex::smf
