#include "song/track_conversion.h"

#include <algorithm>

#include "base/clean_text.h"
#include "base/format.h"
#include "base/texts.h"
#include "song/event_rewriter.h"
#include "song/track_reader.h"

namespace tonex {
namespace {

constexpr std::size_t kMemoField = 25;  // shorter memos are padded with blanks to this width

}  // namespace

std::string trackSectionHead(int track, int sourceChannel, const TrackHeader& header) {
  std::string memo = cleanedField(header.data() + kTrackMemoOffset, kTrackMemoSize);
  if (memo.size() < kMemoField) memo.resize(kMemoField, ' ');
  ChannelLabel label = channelLabel(sourceChannel);
  return formatText(texts::kLogTrackHead, track, label.letter, label.number, memo.c_str());
}

void convertTracks(RunState& state, DataFile& input, DataFile* output, LogFile& log) {
  state.console.write(message(TextId::kConvertStart));
  TrackHeader& header = state.tracks.header;
  std::uint32_t position = kRcpHeaderSize;
  const int trackCount = songTrackCount(state.inputHeader);
  for (int track = 1; track <= trackCount; ++track) {
    state.console.write(message(TextId::kTrackNumber, track));
    std::size_t length = readTrack(state, input, position);
    std::fill(state.tracks.output.begin(), state.tracks.output.end(), kCmdEndOfTrack);
    int sourceChannel = channelNumberOfByte(header[kTrackChannelOffset]);
    // A track that is off, or whose channel byte of 32..254 names no channel, has no map entry and
    // keeps its channel byte.
    if (namesChannel(sourceChannel)) {
      header[kTrackChannelOffset] = channelByteOfNumber(state.table.channelMap[sourceChannel]);
    }
    log.write(trackSectionHead(track, sourceChannel, header));
    std::size_t converted = rewriteTrack(state, track, sourceChannel, length, log);
    writeWord(header.data() + kTrackSizeOffset, static_cast<std::uint16_t>(converted + kTrackHeaderSize));
    if (output != nullptr) {
      writeBlock(kTrackHeaderSize, state.names.outputName, header.data(), *output);
      writeBlock(converted, state.names.outputName, state.tracks.output.data(), *output);
    }
  }
}

}  // namespace tonex
