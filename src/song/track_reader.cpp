#include "song/track_reader.h"

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

std::size_t readTrack(RunState& state, DataFile& input, std::uint32_t& position) {
  const std::string& name = state.names.inputName;
  TrackHeader& header = state.tracks.header;
  input.seek(static_cast<long>(position));
  readBlock(kTrackHeaderSize, name, header.data(), input);
  std::uint16_t size = readWord(header.data() + kTrackSizeOffset);
  position += size;
  // A size below the header's own asks for no events (or fewer than none): a failed read.
  if (size <= kTrackHeaderSize) fail(TextId::kReadFailed, asName(name));
  std::size_t length = size - kTrackHeaderSize;
  readBlock(length, name, state.tracks.input.data(), input);
  return length;
}

std::size_t eventsBeforeEnd(const std::uint8_t* events, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (endsTrack(events[i * kEventSize])) return i;
  }
  return count;
}

}  // namespace tonex
