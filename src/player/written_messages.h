// What a track's chunk holds, told to a conversion's observer as it is written: each note with its
// length up to its note-off (told when the track ends, in the order the notes began) and each
// program change with the bank select (controller 0) written before it on its channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/channel.h"
#include "base/conversion_events.h"

namespace tonex::smf {

class WrittenMessages {
 public:
  // For the song's track `track` (0 first); `observer` must outlive this.
  WrittenMessages(ConversionObserver& observer, std::size_t track) : observer_(observer), track_(track) {
    bank_.fill(std::nullopt);
  }

  // A port meta written: the channels of the messages after it are on that port.
  void port(int port) { port_ = port; }
  // A channel message as written, at the tick the chunk gives it (`second` 0 for one data byte).
  void channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first, std::uint8_t second);
  // Tells the notes.
  void finish();

 private:
  ConversionObserver& observer_;
  std::size_t track_;
  int port_ = 0;
  std::vector<NoteWritten> notes_;
  std::array<std::optional<int>, kChannelCount> bank_;  // by channel; 0 for one that names none
};

}  // namespace tonex::smf
