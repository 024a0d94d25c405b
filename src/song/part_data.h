// Part data: the events of a .PRT file that open track 1 of the converted song, and the rests of the
// same length that open every other track holding events.
//
// A .PRT file: "EMBDA" (5 bytes), one byte that is not read, the length of the event data (16-bit word
// at offset 6), then that many bytes of 4-byte events whose measures close with measure ends (0xFD).
// Nothing after the event data is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_reader.h"
#include "song/rcp_layout.h"
#include "song/song_state.h"

namespace tonex {

inline constexpr std::size_t kPartHeaderSize = 8;
inline constexpr std::array<std::uint8_t, 5> kPartMagic = {'E', 'M', 'B', 'D', 'A'};
inline constexpr std::size_t kPartLengthOffset = 6;
// Part data or its filler must leave room for a track's end-of-track event.
inline constexpr std::size_t kMaxPartLength = kMaxConvertedEvents - kEventSize;

// The part data file's name as it is opened: the /I name with its extension made ".PRT".
std::string partDataFileName(const std::string& given);

// The most of a part data file that is ever looked at: its header and the longest event data.
inline constexpr std::size_t kPartFileReadSize = kPartHeaderSize + 0xFFFF;

// The part data of `file`, the start (kPartFileReadSize bytes) of the part data file `fileName` (as
// partDataFileName made it) as read, with its filler. The part
// data held (and embedded) is the events before the first end-of-track event (0xFE or 0xFF), when
// the file has one; the header keeps the file's own length. Faults, each ending the run with status 1:
// a file that was not found or cannot be opened, a header of fewer than 8 bytes or fewer event bytes than its
// length (a length of 0 included): the open or read message; other magic, a length that is no multiple of 4
// (no whole events) or a same-measure event that leads nowhere (see buildPartFiller):
// TextId::kNotPrtFile; a length above 65484 or a filler
// that grows beyond it: TextId::kTrackTooLarge as a line.
PartData partDataFrom(const std::string& fileName, const FileContent& file);

// Builds part.filler, part.fillerLength and part.measures from part.events (which end with four 0xFE
// bytes). Every event that moves the time is replaced by rests, notes 60 with gate and velocity 0:
// a rest of 192 steps as soon as the time passes 192 (once per event), the time left at a measure end
// (kept, and counted) or at the end, in rests of at most 192 steps. A same-measure event (0xFC) plays
// a measure of the part data again, as it stands at the start of track 1 (position 44 + the offset
// of the measure's first event): it becomes the time left, rests as long as that measure and a
// measure end, and is counted as a measure. Other commands that move no time (0xF5, 0xF8..0xFB)
// are left out. The walk ends at the first 0xFE or 0xFF. A filler longer than 65484 bytes ends the run
// with the too-large message. False (nothing to trust in the filler) for a same-measure event that
// points outside the part data, not at the start of one of its measures, or at another same-measure
// event.
[[nodiscard]] bool buildPartFiller(PartData& part);

}  // namespace tonex
