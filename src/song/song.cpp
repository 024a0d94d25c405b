#include "song/song.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

Song::Song(std::string name, std::vector<std::uint8_t> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {
  std::copy_n(bytes_.begin(), kRcpHeaderSize, header_.begin());
}

Song Song::fromBytes(std::string name, std::vector<std::uint8_t> bytes) {
  if (bytes.size() < kRcpHeaderSize) fail(TextId::kReadFailed, asName(name));
  Song song(std::move(name), std::move(bytes));
  const RcpHeader& header = song.header_;
  if (!std::equal(kRcpSignature.begin(), kRcpSignature.end(), header.begin())) {
    fail(TextId::kNotRcpFile, asName(song.name_));
  }
  // The track count byte decides the layout: 18 tracks (count 0 or 18) or 36; any other is refused.
  if (songTrackCount(header) == 0) {
    fail(TextId::kUnsupportedTrackCount, asName(song.name_), int{header[kTrackCountOffset]});
  }
  return song;
}

SongTrack Song::track(std::uint32_t position) const {
  const std::size_t available = position < bytes_.size() ? bytes_.size() - position : 0;
  if (available < kTrackHeaderSize) fail(TextId::kReadFailed, asName(name_));
  SongTrack track;
  const std::uint8_t* start = bytes_.data() + position;
  std::copy_n(start, kTrackHeaderSize, track.header.begin());
  std::uint16_t size = readWord(start + kTrackSizeOffset);
  // A size below the header's own asks for no events (or fewer than none): a failed read.
  if (size <= kTrackHeaderSize || size > available) fail(TextId::kReadFailed, asName(name_));
  track.events = std::span<const std::uint8_t>(start + kTrackHeaderSize, size - kTrackHeaderSize);
  track.next = position + size;
  return track;
}

}  // namespace tonex
