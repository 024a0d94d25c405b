#include "random_events.h"

#include <cstdint>

namespace tonex::cases {
namespace {

using fixture::Event;

constexpr int kTrackHeaderSize = 44;
constexpr int kMaximumOpenLoops = 6;  // one more than a player opens, so the extra one is skipped

std::uint8_t randomStep(RandomSource& random) {
  if (random.chance(20)) return 0;
  if (random.chance(5)) return random.byte();
  return random.pick(std::vector<std::uint8_t>{6, 12, 24, 48, 96, 192});
}

Event randomNote(RandomSource& random) {
  std::uint8_t gate = random.chance(10) ? 0 : random.byteBetween(1, 120);
  std::uint8_t velocity = random.chance(8)   ? 0
                          : random.chance(3) ? random.byteBetween(128, 255)
                                             : random.byteBetween(1, 127);
  return fixture::note(random.byteBetween(0, 127), randomStep(random), gate, velocity);
}

Event randomProgramChange(RandomSource& random) {
  std::uint8_t program = random.chance(3) ? random.byteBetween(128, 255) : random.byteBetween(0, 127);
  return fixture::programChange(program, randomStep(random));
}

Event randomControlChange(RandomSource& random) {
  // Controller 10 is the pan that a run corrects, 0 the bank select placed before a program.
  std::uint8_t controller =
      random.chance(80) ? random.pick(std::vector<std::uint8_t>{10, 10, 10, 0, 0, 7, 32, 91}) : random.byte();
  std::uint8_t value = random.chance(4) ? random.byteBetween(128, 255) : random.byteBetween(0, 127);
  return fixture::controlChange(controller, value, randomStep(random));
}

Event randomChannelChange(RandomSource& random) {
  std::uint8_t channel = random.chance(4) ? random.byteBetween(33, 255) : random.byteBetween(0, 32);
  return fixture::channelChange(channel, randomStep(random));
}

// The commands that a conversion copies but a player reads: tempo, key, comments, exclusives,
// Roland parameters, bank and program pairs, aftertouch, bend, and bytes of no meaning.
Event randomOtherEvent(RandomSource& random) {
  static const std::vector<std::uint8_t> kCommands = {0xE7, 0xF5, 0xF6, 0xF7, 0xDD, 0xDE, 0xDF, 0xE1,
                                                      0xE2, 0xEA, 0xED, 0xEE, 0x90, 0x95, 0x98, 0x99,
                                                      0xE5, 0xC0, 0xD2, 0xFA, 0xFB, 0x80, 0xB0, 0xF0};
  std::uint8_t command = random.pick(kCommands);
  std::uint8_t low = random.chance(90) ? 0x7F : 0xFF;
  return {command, randomStep(random), static_cast<std::uint8_t>(random.byte() & low),
          static_cast<std::uint8_t>(random.byte() & low)};
}

Event randomEvent(RandomSource& random) {
  int kind = random.below(100);
  if (kind < 55) return randomNote(random);
  if (kind < 67) return randomProgramChange(random);
  if (kind < 82) return randomControlChange(random);
  if (kind < 87) return randomChannelChange(random);
  return randomOtherEvent(random);
}

// One measure of plain events, closed by a measure end (or, rarely, left open).
void appendMeasure(RandomSource& random, std::vector<Event>& events) {
  int count = random.chance(5) ? 0 : random.between(1, 10);
  for (int i = 0; i < count; ++i) events.push_back(randomEvent(random));
  if (random.chance(97)) events.push_back(fixture::measureEnd());
}

// A same-measure event for an earlier plain measure, at its byte position; sometimes one that names
// a measure or position that does not exist.
Event sameMeasureReference(RandomSource& random, const std::vector<int>& plainMeasures,
                           const std::vector<int>& measureStarts) {
  if (plainMeasures.empty() || random.chance(1)) {
    return fixture::sameMeasure(random.between(0, 1023), random.between(0, 16383) * 4);
  }
  int measure = random.pick(plainMeasures);
  return fixture::sameMeasure(measure, measureStarts[static_cast<std::size_t>(measure)]);
}

}  // namespace

std::vector<Event> randomMeasures(RandomSource& random, int measures, EventUse use) {
  std::vector<Event> events;
  std::vector<int> measureStarts;  // byte position in the track of each measure's first event
  std::vector<int> plainMeasures;  // measures that are not themselves same-measure references
  int openLoops = 0;
  for (int measure = 0; measure < measures; ++measure) {
    measureStarts.push_back(kTrackHeaderSize + 4 * static_cast<int>(events.size()));
    if (use == EventUse::songTrack && measure > 0 && random.chance(12)) {
      events.push_back(sameMeasureReference(random, plainMeasures, measureStarts));
      continue;
    }
    if (openLoops < kMaximumOpenLoops && random.chance(8)) {
      events.push_back({0xF9, 0, 0, 0});
      ++openLoops;
      measureStarts.back() += 4;
    }
    plainMeasures.push_back(measure);
    appendMeasure(random, events);
    if ((openLoops > 0 && random.chance(40)) || random.chance(1)) {
      // The play count is the step byte; 0 plays an endless loop.
      events.push_back({0xF8, random.chance(10) ? std::uint8_t{0} : random.byteBetween(1, 4), 0, 0});
      if (openLoops > 0) --openLoops;
    }
  }
  return events;
}

}  // namespace tonex::cases
