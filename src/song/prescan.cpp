#include "song/prescan.h"

#include <cstdint>

#include "base/message.h"
#include "base/texts.h"
#include "song/track_reader.h"

namespace tonex {

void prescanSong(RunState& state, DataFile& input) {
  state.console.write(message(TextId::kPrescanStart));
  std::uint32_t position = kRcpHeaderSize;
  const int trackCount = songTrackCount(state.inputHeader);
  for (int track = 1; track <= trackCount; ++track) {
    state.console.write(message(TextId::kTrackNumber, track));
    std::size_t length = readTrack(state, input, position);
    prescanTrack(state, track, length);
  }
}

void prescanTrack(RunState& state, int track, std::size_t eventLength) {
  int channel = channelNumberOfByte(state.tracks.header[kTrackChannelOffset]);
  // A track that is off (0), or whose channel byte of 32..254 names no channel, is passed over.
  if (!namesChannel(channel)) return;
  FirstNote& first = state.firstNotes[channel];
  // The counts are 16-bit signed, and so are the comparisons: a measure's steps wrap past 32767.
  std::int16_t measure = 1;
  std::int16_t time = 0;
  const std::uint8_t* events = state.tracks.input.data();
  std::size_t count = eventsBeforeEnd(events, wholeEvents(eventLength));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* event = events + i * kEventSize;
    std::uint8_t command = event[0];
    if (isMeasureBoundary(command)) {
      ++measure;
      time = 0;
      continue;
    }
    bool sounds = command < 0x80 && event[2] != 0 && event[3] != 0;
    if (sounds &&
        (first.measure == 0 || measure < first.measure || (measure == first.measure && time < first.step))) {
      first = FirstNote{static_cast<std::int16_t>(track), measure, time};
    }
    if (advancesTime(command)) time = static_cast<std::int16_t>(time + event[1]);
  }
}

}  // namespace tonex
