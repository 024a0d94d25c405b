#include "song/converted_events.h"

#include <algorithm>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

void ConvertedEvents::requireRoom() const {
  if (written_ + kEventSize > kMaxConvertedEvents) fail(asLine(TextId::kTrackTooLarge));
}

void ConvertedEvents::append(const std::uint8_t* event) {
  requireRoom();
  std::copy(event, event + kEventSize, buffer_.begin() + static_cast<std::ptrdiff_t>(written_));
  written_ += kEventSize;
}

void ConvertedEvents::appendEvents(const std::uint8_t* events, std::size_t length) {
  if (written_ + length > kMaxConvertedEvents) fail(asLine(TextId::kTrackTooLarge));
  std::copy(events, events + length, buffer_.begin() + static_cast<std::ptrdiff_t>(written_));
  written_ += length;
}

}  // namespace tonex
