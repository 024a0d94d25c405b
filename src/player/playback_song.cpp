#include "player/playback_song.h"

#include <algorithm>

namespace tonex::smf {
namespace {

constexpr int kLargestSignedShift = 99;  // signed shifts in practice lie within -99..+99

bool isFooter(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes.size() - at >= 4 && bytes[at] == 'R' && bytes[at + 1] == 'C' && bytes[at + 2] == 'F' &&
         bytes[at + 3] == 'W';
}

// Reads the tracks from `bytes` after the header. A track whose size does not end on an end mark
// (FE or FF) is taken up to its first end mark instead; a size of exactly the header gives a track
// without events. Reading stops at the track count, a footer, too little data or a size that lies
// beyond the file.
std::vector<PlaybackTrack> readTracks(std::span<const std::uint8_t> bytes, std::size_t trackCount) {
  std::vector<PlaybackTrack> tracks;
  std::size_t at = kRcpHeaderSize;
  while (tracks.size() < trackCount && bytes.size() - at > kTrackHeaderSize && !isFooter(bytes, at)) {
    std::size_t size = readWord(bytes.data() + at);
    if (size < kTrackHeaderSize || size > bytes.size() - at) break;
    PlaybackTrack track;
    track.header = bytes.data() + at;
    track.events = track.header + kTrackHeaderSize;
    std::size_t dataSize = size - kTrackHeaderSize;
    bool sizeEndsOnMark = dataSize >= kEventSize && dataSize % kEventSize == 0 &&
                          endsTrack(track.events[dataSize - kEventSize]);
    if (sizeEndsOnMark || dataSize == 0) {
      track.eventCount = dataSize / kEventSize;
    } else {
      std::size_t available = (bytes.size() - at - kTrackHeaderSize) / kEventSize;
      std::size_t count = 0;
      while (count < available && !endsTrack(track.events[kEventSize * count])) ++count;
      track.eventCount = std::min(count + 1, available);
      size = kTrackHeaderSize + kEventSize * track.eventCount;
    }
    track.muted = (track.header[kTrackModeOffset] & 1) != 0;
    tracks.push_back(track);
    at += size;
  }
  return tracks;
}

// Old files (track count byte 0) stored the start shift unsigned up to one version and signed after
// it: signed only when every track's byte, read signed, lies in -99..+99 (a single byte of
// 0x64..0x9C makes every track unsigned).
void resolveStartShifts(std::vector<PlaybackTrack>& tracks, bool oldFile) {
  bool signedShifts = !oldFile || std::all_of(tracks.begin(), tracks.end(), [](const PlaybackTrack& track) {
    int shift = track.header[kTrackStartShiftOffset];
    if (shift >= 0x80) shift -= 0x100;
    return shift >= -kLargestSignedShift && shift <= kLargestSignedShift;
  });
  for (PlaybackTrack& track : tracks) {
    std::uint8_t shift = track.header[kTrackStartShiftOffset];
    track.startShift = signedShifts ? static_cast<std::int8_t>(shift) : shift;
  }
}

}  // namespace

std::optional<PlaybackSong> readPlaybackSong(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kRcpHeaderSize) return std::nullopt;
  PlaybackSong song;
  song.header = bytes.first(kRcpHeaderSize);
  song.timebase = songTimebase(bytes.data());
  song.tempo = bytes[kTempoOffset];
  std::uint8_t declared = bytes[kTrackCountOffset];
  song.tracks = readTracks(bytes, declared == 0 ? std::size_t{kShortSongTracks} : declared);
  resolveStartShifts(song.tracks, declared == 0);
  return song;
}

}  // namespace tonex::smf
