// One SMF track body as it is written: delta times, running status, metas and SysEx messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "player/midi_coding.h"

namespace tonex::smf {

// The fewest bytes a meta takes in a track before its data: a one-byte delta time, FF, its type
// and a one-byte length.
inline constexpr std::size_t kShortestMeta = 4;

// Events must come in tick order (ticks below 0 are written at 0; a tick below the last one written
// is written at the last one; a gap too long for one delta time is bridged by empty text metas). A
// channel message whose status equals the previous channel
// message's is written without it; a meta or SysEx in between cancels that.
class SmfTrackWriter {
 public:
  // Makes room for about `bytes` of events.
  void reserve(std::size_t bytes) { body_.reserve(body_.size() + bytes); }
  void channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first);
  void channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first, std::uint8_t second);
  void meta(std::int64_t tick, std::uint8_t type, const std::uint8_t* data, std::size_t size);
  void meta(std::int64_t tick, std::uint8_t type, std::string_view data);
  // `message` starts with F0 and ends with F7.
  void sysex(std::int64_t tick, const Bytes& message);
  // Writes the end-of-track meta and returns the whole chunk, "MTrk" and its length included. The
  // writer holds nothing after it.
  Bytes finish(std::int64_t tick);

  std::int64_t lastTick() const { return lastTick_; }
  // The bytes of the chunk written so far, its head included.
  std::size_t size() const { return body_.size(); }

 private:
  void delta(std::int64_t tick);

  Bytes body_ = {'M', 'T', 'r', 'k', 0, 0, 0, 0};  // the chunk head, its length set at the end
  std::int64_t lastTick_ = 0;
  std::uint8_t runningStatus_ = 0;  // 0: none
};

}  // namespace tonex::smf
