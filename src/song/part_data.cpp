#include "song/part_data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_access.h"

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

}  // namespace

void buildPartFiller(PartData& part) {
  FillerWriter filler;
  int time = 0;
  std::uint16_t measures = 0;
  const std::vector<std::uint8_t>& events = part.events;
  for (std::size_t at = 0; at + kEventSize <= events.size() && events[at] != kCmdEndOfTrack;
       at += kEventSize) {
    const std::uint8_t* event = events.data() + at;
    if (advancesTime(event[0])) {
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

PartData loadPartData(const std::string& name) {
  PartData part;
  DataFile file = openDataFile(FileMode::Read, name);
  readBlock(kPartHeaderSize, name, part.header.data(), file);
  if (!std::equal(kPartMagic.begin(), kPartMagic.end(), part.header.begin())) {
    fail(TextId::kNotPrtFile, asName(name));
  }
  std::uint16_t length = readWord(part.header.data() + kPartLengthOffset);
  // A length that is no multiple of 4 describes no whole events.
  if (length % kEventSize != 0) fail(TextId::kNotPrtFile, asName(name));
  if (length > kMaxPartLength) fail(asLine(TextId::kTrackTooLarge));
  part.events.assign(length + kEventSize, kCmdEndOfTrack);
  readBlock(length, name, part.events.data(), file);
  file.close();
  // The part data ends at its first end of track, as its filler does: an end of track copied into
  // track 1 would end the track there and hide the song's own events behind it.
  std::size_t embedded = 0;
  while (part.events[embedded] != kCmdEndOfTrack) embedded += kEventSize;
  part.events.resize(embedded);
  part.events.insert(part.events.end(), kEventSize, kCmdEndOfTrack);
  part.length = static_cast<std::uint16_t>(embedded);
  buildPartFiller(part);
  return part;
}

}  // namespace tonex
