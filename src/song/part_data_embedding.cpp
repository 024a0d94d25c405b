#include "song/part_data_embedding.h"

namespace tonex {

void embedPartData(const PartData& part, int track, bool holdsEvents, SameMeasureShifter& shifter,
                   ConvertedEvents& out) {
  if (part.measures != 0) shifter.shiftNumbers(part.measures);
  const std::vector<std::uint8_t>* placed = nullptr;
  std::size_t length = 0;
  if (track == 1 && part.length != 0) {
    placed = &part.events, length = part.length;
  } else if (track != 1 && part.fillerLength != 0 && holdsEvents) {
    placed = &part.filler, length = part.fillerLength;
  }
  if (placed == nullptr) return;
  out.appendEvents(placed->data(), length);
  // Same-measure positions count from the track's start: every measure moved by what went first.
  shifter.shiftPositions(0, static_cast<int>(length), 0);
}

}  // namespace tonex
