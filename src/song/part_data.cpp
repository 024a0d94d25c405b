#include "song/part_data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {
namespace {

constexpr std::uint8_t kRestNote = 60;
constexpr int kMeasureSteps = 192;  // the longest rest of the filler

class FillerWriter {
 public:
  void appendEvent(const std::uint8_t* event) {
    if (bytes_.size() + kEventSize > kMaxPartLength) fail(asLine(TextId::kTrackTooLarge));
    bytes_.insert(bytes_.end(), event, event + kEventSize);
  }
  void appendRest(int steps) {
    const std::uint8_t rest[kEventSize] = {kRestNote, static_cast<std::uint8_t>(steps), 0, 0};
    appendEvent(rest);
  }
  // The time left over, in rests of at most 192 steps (one step byte holds no more than 255).
  void appendRests(int steps) {
    for (; steps > kMeasureSteps; steps -= kMeasureSteps) appendRest(kMeasureSteps);
    if (steps != 0) appendRest(steps);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Where a same-measure event of part data that opens track 1 leads: its position counts from the
// track header's first byte, so the part data's own event at offset k stands at 44 + k.
constexpr int kFirstEventPosition = static_cast<int>(kTrackHeaderSize);

// True at the offsets where a measure of the part data begins: the first event and every event after
// a measure end or a same-measure event (each closes one measure, as a player counts them).
std::vector<bool> measureStarts(const std::vector<std::uint8_t>& events, std::size_t length) {
  std::vector<bool> starts(length / kEventSize + 1, false);
  starts[0] = true;
  for (std::size_t at = 0; at + kEventSize <= length; at += kEventSize) {
    if (events[at] == kCmdMeasureEnd || events[at] == kCmdSameMeasure) starts[at / kEventSize + 1] = true;
  }
  return starts;
}

// The steps of the measure that begins at `start`: up to its measure end, the end of the part data
// or a same-measure event, which ends a repeated measure as a player plays it.
int measureSteps(const std::vector<std::uint8_t>& events, std::size_t start, std::size_t length) {
  int steps = 0;
  for (std::size_t at = start; at + kEventSize <= length; at += kEventSize) {
    std::uint8_t command = events[at];
    if (command == kCmdMeasureEnd || command == kCmdSameMeasure || endsTrack(command)) break;
    if (advancesTime(command)) steps += events[at + 1];
  }
  return steps;
}

}  // namespace

void buildPartFiller(PartData& part, const std::string& fileName) {
  FillerWriter filler;
  int time = 0;
  std::uint16_t measures = 0;
  const std::vector<std::uint8_t>& events = part.events;
  // The part data walked: the events before the first end of track (0xFE or 0xFF).
  std::size_t length = 0;
  while (length + kEventSize <= events.size() && !endsTrack(events[length])) length += kEventSize;
  const std::vector<bool> starts = measureStarts(events, length);
  for (std::size_t at = 0; at < length; at += kEventSize) {
    const std::uint8_t* event = events.data() + at;
    if (event[0] == kCmdSameMeasure) {
      // The measure it repeats must be one of the part data's own, and not a repetition itself.
      int target = sameMeasurePosition(event) - kFirstEventPosition;
      auto targetOffset = static_cast<std::size_t>(target);
      if (target < 0 || targetOffset >= length || !starts[targetOffset / kEventSize] ||
          events[targetOffset] == kCmdSameMeasure) {
        fail(TextId::kNotPrtFile, asName(fileName));
      }
      filler.appendRests(time);
      filler.appendRests(measureSteps(events, targetOffset, length));
      const std::uint8_t measureEnd[kEventSize] = {kCmdMeasureEnd, 0, 0, 0};
      filler.appendEvent(measureEnd);
      ++measures;
      time = 0;
    } else if (advancesTime(event[0])) {
      time += event[1];
      if (time > kMeasureSteps) {
        filler.appendRest(kMeasureSteps);
        time -= kMeasureSteps;
      }
    } else if (event[0] == kCmdMeasureEnd) {
      filler.appendRests(time);
      filler.appendEvent(event);
      ++measures;
      time = 0;
    }
  }
  filler.appendRests(time);

  std::vector<std::uint8_t>& bytes = filler.bytes();
  part.fillerLength = static_cast<std::uint16_t>(bytes.size());
  bytes.insert(bytes.end(), kEventSize, kCmdEndOfTrack);
  part.filler = std::move(bytes);
  part.measures = measures;
}

std::string partDataFileName(const std::string& given) { return withExtension(given, ".PRT"); }

PartData partDataFrom(const std::string& name, const FileContent& file) {
  if (!file.opened()) fail(TextId::kOpenFailed, asName(name));
  // Bytes that a failed read left out are not there: a step that needs them fails as that read.
  const std::vector<std::uint8_t>& bytes = file.bytes;
  PartData part;
  if (bytes.size() < kPartHeaderSize) fail(TextId::kReadFailed, asName(name));
  std::copy_n(bytes.begin(), kPartHeaderSize, part.header.begin());
  if (!std::equal(kPartMagic.begin(), kPartMagic.end(), part.header.begin())) {
    fail(TextId::kNotPrtFile, asName(name));
  }
  std::uint16_t length = readWord(part.header.data() + kPartLengthOffset);
  // Part data longer than a track can hold is too large whatever it holds; a shorter length that is
  // no multiple of 4 describes no whole events.
  if (length > kMaxPartLength) fail(asLine(TextId::kTrackTooLarge));
  if (length % kEventSize != 0) fail(TextId::kNotPrtFile, asName(name));
  if (length == 0 || bytes.size() - kPartHeaderSize < length) fail(TextId::kReadFailed, asName(name));
  part.events.assign(length + kEventSize, kCmdEndOfTrack);
  std::copy_n(bytes.begin() + kPartHeaderSize, length, part.events.begin());
  // The part data ends at its first end of track (0xFE, or 0xFF, which ends a track as every walk over
  // a song track reads it), as its filler does: either copied into track 1 would end the track there
  // and hide the song's own events behind it.
  std::size_t embedded = 0;
  while (!endsTrack(part.events[embedded])) embedded += kEventSize;
  part.events.resize(embedded);
  part.events.insert(part.events.end(), kEventSize, kCmdEndOfTrack);
  part.length = static_cast<std::uint16_t>(embedded);
  buildPartFiller(part, name);
  return part;
}

}  // namespace tonex
