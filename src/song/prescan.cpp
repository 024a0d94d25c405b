#include "song/prescan.h"

#include "base/message.h"
#include "base/texts.h"
#include "song/track_events.h"

namespace tonex {

FirstNotes prescan(const Song& song, MessageSink& console) {
  FirstNotes firstNotes{};
  console.write(message(TextId::kPrescanStart));
  std::uint32_t position = kRcpHeaderSize;
  const int trackCount = song.trackCount();
  for (int track = 1; track <= trackCount; ++track) {
    console.write(message(TextId::kTrackNumber, track));
    SongTrack read = song.track(position);
    position = read.next;
    prescanTrack(track, read.header[kTrackChannelOffset], read.events, firstNotes);
  }
  return firstNotes;
}

void prescanTrack(int track, std::uint8_t channelByte, std::span<const std::uint8_t> events,
                  FirstNotes& firstNotes) {
  int channel = channelNumberOfByte(channelByte);
  // A track that is off (0), or whose channel byte of 32..254 names no channel, is passed over.
  if (!namesChannel(channel)) return;
  FirstNote& first = firstNotes[channel];
  // The counts are 16-bit signed, and so are the comparisons: a measure's steps wrap past 32767.
  std::int16_t measure = 1;
  std::int16_t time = 0;
  std::size_t count = eventsBeforeEnd(events.data(), wholeEvents(events.size()));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* event = events.data() + i * kEventSize;
    std::uint8_t command = event[0];
    if (isMeasureBoundary(command)) {
      ++measure;
      time = 0;
      continue;
    }
    bool sounds = isNote(command) && event[2] != 0 && event[3] != 0;
    if (sounds &&
        (first.measure == 0 || measure < first.measure || (measure == first.measure && time < first.step))) {
      first = FirstNote{static_cast<std::int16_t>(track), measure, time};
    }
    if (advancesTime(command)) time = static_cast<std::int16_t>(time + event[1]);
  }
}

}  // namespace tonex
