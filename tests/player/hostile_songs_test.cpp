// Random songs made of the events that steer playing (loops, references, continuations, channel
// changes, lying sizes): the renderer always ends, with a well-formed file, "timing unknown" or
// "too long".
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "player/event_expander.h"
#include "player/playback_fixture.h"
#include "player/smf_renderer.h"

namespace tonex::fixture {
namespace {

constexpr std::uint8_t kCommands[] = {0x3C, 0x40, 0x7F, 0x90, 0x93, 0x98, 0x99, 0xC0, 0xC5, 0xD2, 0xDD,
                                      0xDE, 0xDF, 0xE1, 0xE5, 0xE6, 0xE7, 0xEB, 0xF5, 0xF6, 0xF7, 0xF7,
                                      0xF8, 0xF9, 0xF9, 0xFC, 0xFC, 0xFD, 0xFE, 0xFF, 0x85, 0xEF};

SongPlan randomSong(std::mt19937& random) {
  auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
  SongPlan song;
  song.timebase = 1 + static_cast<int>(random() % 480);
  song.tempo = byte();
  song.numerator = byte() % 8;
  song.denominator = static_cast<std::uint8_t>(1u << (random() % 5));
  song.key = byte();
  song.playBias = byte();
  song.trackCount = random() % 4 == 0 ? 36 : 0;
  for (auto& pattern : song.exclusiveTemplate) {
    for (int i = 0; i < 24; ++i)
      pattern.push_back(random() % 3 == 0 ? static_cast<std::uint8_t>(0x80 + random() % 6) : byte() & 0x7F);
  }
  std::size_t tracks = 1 + random() % 18;
  for (std::size_t t = 0; t < tracks; ++t) {
    TrackPlan track;
    track.channel = random() % 4 == 0 ? byte() : static_cast<std::uint8_t>(random() % 32);
    track.keyShift = byte();
    track.startShift = byte();
    track.mode = random() % 8 == 0 ? 1 : 0;
    std::size_t events = random() % 120;
    for (std::size_t e = 0; e < events; ++e) {
      std::uint8_t command = kCommands[random() % std::size(kCommands)];
      Unit unit = {command, static_cast<std::uint8_t>(random() % 3 == 0 ? byte() : byte() % 16), byte(),
                   byte()};
      if (command == 0xFC) {  // mostly inside the track
        int offset = 44 + 4 * static_cast<int>(random() % (events + 2));
        unit[2] = static_cast<std::uint8_t>(offset & 0xFC);
        unit[3] = static_cast<std::uint8_t>(offset >> 8);
      }
      track.events.push_back(unit);
    }
    if (random() % 4 != 0) track.events.push_back({0xFE, 0, 0, 0});
    if (random() % 8 == 0) track.size = static_cast<int>(random() % 600);
    song.tracks.push_back(track);
  }
  return song;
}

TEST(HostileSongs, RenderingAlwaysEndsWithAWellFormedFileOrUnknownTiming) {
  std::mt19937 random(12);
  int rendered = 0;
  for (int i = 0; i < 400; ++i) {
    SongPlan song = randomSong(random);
    std::vector<std::uint8_t> bytes = song.bytes();
    std::optional<std::vector<std::uint8_t>> smf;
    try {
      smf = smf::renderSmf(bytes, {});
    } catch (const smf::PlaysTooLong&) {
      continue;
    }
    if (!smf) continue;
    ++rendered;
    ASSERT_TRUE(readSmf(*smf).valid) << "song " << i;
  }
  EXPECT_GT(rendered, 100);  // the songs are not all refused
}

}  // namespace
}  // namespace tonex::fixture
