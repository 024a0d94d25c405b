#include "song/track_events.h"

namespace tonex {

std::size_t eventsBeforeEnd(const std::uint8_t* events, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (endsTrack(events[i * kEventSize])) return i;
  }
  return count;
}

}  // namespace tonex
