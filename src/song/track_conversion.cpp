#include "song/track_conversion.h"

#include <algorithm>
#include <string>

#include "base/clean_text.h"
#include "base/texts.h"
#include "song/event_rewriter.h"
#include "song/track_events.h"

namespace tonex {

ConvertedSong convertTracks(const Song& song, const RcpHeader& outputHeader, const TrackConversion& with,
                            MessageSink& console, ConversionObserver& observer) {
  ConvertedSong converted;
  const auto trackCount = static_cast<std::size_t>(song.trackCount());
  // Room at once for the largest song this conversion can write, the header and each track at its
  // largest size, so that the bytes are never moved (only what is written takes memory).
  converted.bytes.reserve(kRcpHeaderSize + trackCount * (kTrackHeaderSize + kMaxConvertedEvents));
  converted.bytes.assign(outputHeader.begin(), outputHeader.end());
  console.write(message(TextId::kConvertStart));
  TrackBuffers buffers;
  TrackHeader& header = buffers.header;
  std::uint32_t position = kRcpHeaderSize;
  for (int track = 1; track <= static_cast<int>(trackCount); ++track) {
    console.write(message(TextId::kTrackNumber, track));
    SongTrack read = song.track(position);
    position = read.next;
    header = read.header;
    std::copy(read.events.begin(), read.events.end(), buffers.input.begin());
    std::fill(buffers.output.begin(), buffers.output.end(), kCmdEndOfTrack);
    int sourceChannel = channelNumberOfByte(header[kTrackChannelOffset]);
    // A track that is off, or whose channel byte of 32..254 names no channel, has no map entry and
    // keeps its channel byte.
    int channelAfter = sourceChannel;
    if (namesChannel(sourceChannel)) {
      channelAfter = with.table.channelMap[sourceChannel];
      header[kTrackChannelOffset] = channelByteOfNumber(channelAfter);
    }
    const std::string memo = cleanedField(header.data() + kTrackMemoOffset, kTrackMemoSize);
    observer.trackBegun({track, sourceChannel, channelAfter, memo});
    std::size_t length =
        rewriteTrack(with, buffers, track, sourceChannel, read.events.size(), converted.used, observer);
    writeWord(header.data() + kTrackSizeOffset, static_cast<std::uint16_t>(length + kTrackHeaderSize));
    converted.bytes.insert(converted.bytes.end(), header.begin(), header.end());
    converted.bytes.insert(converted.bytes.end(), buffers.output.begin(),
                           buffers.output.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return converted;
}

}  // namespace tonex
