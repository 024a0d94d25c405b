// The input song held in memory: its bytes as read, its header checked, its tracks found on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "song/rcp_layout.h"

namespace tonex {

// The most of a song that is ever looked at: the header and 36 tracks of the largest size.
inline constexpr std::size_t kMaxSongSize = kRcpHeaderSize + kLongSongTracks * std::size_t{0xFFFF};

// One track as the song holds it.
struct SongTrack {
  TrackHeader header{};
  std::span<const std::uint8_t> events;  // size - 44 bytes
  std::uint32_t next = 0;                // where the next track starts
};

class Song {
 public:
  // Takes the song's bytes (at least the first kMaxSongSize of the file, or all of it) and checks the
  // header; `name` is the song's name for messages. Faults, each ending the run with status 1: fewer
  // bytes than a header, the read-failure message; another signature, TextId::kNotRcpFile;
  // a track count other than 0, 18 or 36, the unsupported-count message.
  static Song fromBytes(std::string name, std::vector<std::uint8_t> bytes);

  const std::string& name() const { return name_; }
  const RcpHeader& header() const { return header_; }
  // 18 or 36.
  int trackCount() const { return songTrackCount(header_); }

  // The track that starts `position` bytes from the start of the song. A track cut short, or a size
  // of 44 or less (no events to read), ends the run with the read-failure message naming the song.
  SongTrack track(std::uint32_t position) const;

 private:
  Song(std::string name, std::vector<std::uint8_t> bytes);

  std::string name_;
  std::vector<std::uint8_t> bytes_;
  RcpHeader header_{};
};

}  // namespace tonex
