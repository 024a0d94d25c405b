// Renders an RCP song as a Standard MIDI File (format 1) that plays it as the sequencer would: a
// conductor track with the song's texts, signatures and tempo, the setup block when the song comes
// with its CM6 setup, then one track for each track that is neither muted nor empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/conversion_events.h"
#include "base/fault.h"

namespace tonex::smf {

// `song` is the song's bytes (header and tracks) and `songName` the name its faults name (the input
// song's); `setupImage` the CM6 setup image and `gsSetup` the GS setup file that the song's header
// names, as read (empty for none). A CM6 file that isCm6Setup refuses or a GS file that isGsSetup
// refuses gives no setup; when both give one, the GS setup is sent first. The Fault comes back
// (event_expander.h) when the song's timing cannot be known (a same-measure reference points outside
// its track, or the timebase is 0 or too large for an SMF), and for a song whose tracks would play
// more than kMaxPlayedUnits events or whose file would be larger than kMaxSmfSize. `observer`, when
// given, is told of the notes and program changes of every track that gets a chunk, of the song's
// measures and of the file's end, as they are written.
Result<std::vector<std::uint8_t>> renderSmf(std::span<const std::uint8_t> song, std::string_view songName,
                                            std::span<const std::uint8_t> setupImage,
                                            std::span<const std::uint8_t> gsSetup = {},
                                            ConversionObserver* observer = nullptr);

}  // namespace tonex::smf
