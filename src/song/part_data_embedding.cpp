#include "song/part_data_embedding.h"

namespace tonex {
namespace {

void place(const std::vector<std::uint8_t>& events, std::size_t length, SameMeasureShifter& shifter,
           ConvertedEvents& out) {
  out.appendEvents(events.data(), length);
  // Same-measure positions count from the track's start: every measure moved by what went first.
  shifter.shiftPositions(0, static_cast<int>(length), 0);
}

}  // namespace

void embedPartData(const PartData& part, int track, bool holdsEvents, SameMeasureShifter& shifter,
                   ConvertedEvents& out) {
  if (part.measures != 0) shifter.shiftNumbers(part.measures);
  if (track == 1) {
    if (part.length != 0) place(part.events, part.length, shifter, out);
  } else if (part.fillerLength != 0 && holdsEvents) {
    place(part.filler, part.fillerLength, shifter, out);
  }
}

}  // namespace tonex
