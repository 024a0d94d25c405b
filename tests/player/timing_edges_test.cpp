// The MIDI file's timing at its edges: tempo changes that meet at one tick or ask for no tempo, a
// song of empty tracks behind a setup, and the setup's measures at the smallest timebases.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "player/playback_fixture.h"
#include "support/fixture.h"

namespace tonex::fixture {
namespace {

using Listing = std::vector<std::string>;

constexpr Unit kWholeNote = {0x3C, 192, 1, 0x64};  // a measure of 4/4: no other signature
Unit tempo(std::uint8_t step, std::uint8_t rate, std::uint8_t speed = 0) { return {0xE7, step, rate, speed}; }

TrackPlan track(std::vector<Unit> events) {
  TrackPlan plan;
  plan.events = std::move(events);
  return plan;
}

// The conductor of a song at 120 BPM in 4/4 without title: its opening, then `after`.
Listing conductor(const Listing& after) {
  Listing all = {"0: FF 03", "0: FF 58 04 02 18 08", "0: FF 59 00 00", "0: FF 51 07 A1 20"};
  all.insert(all.end(), after.begin(), after.end());
  return all;
}

TEST(TimingEdges, TempoChangesAtOneTickAndChangesOfNoRate) {
  struct Case {
    const char* name;
    std::vector<TrackPlan> tracks;
    Listing expected;  // the conductor
  };
  const Case cases[] = {
      {"two changes of one track at one tick: the last counts",
       {track({tempo(0, 32), tempo(0, 96), kWholeNote, kEnd})},
       conductor({"0: FF 51 05 16 15", "192: FF 2F"})},
      {"the last of one tick back at the song's tempo: no change at all",
       {track({tempo(0, 32), tempo(0, 64), kWholeNote, kEnd})},
       conductor({"192: FF 2F"})},
      {"an immediate change after a gradual one at its tick: no steps",
       {track({tempo(0, 128, 255), tempo(0, 96), kWholeNote, kEnd})},
       conductor({"0: FF 51 05 16 15", "192: FF 2F"})},
      {"a rate of 0 after a change at its tick is no change",
       {track({tempo(0, 96), tempo(0, 0), kWholeNote, kEnd})},
       conductor({"0: FF 51 05 16 15", "192: FF 2F"})},
      {"a rate of 0 in a later track at the same tick is no change either",
       {track({tempo(0, 96), kWholeNote, kEnd}), track({tempo(0, 0), kWholeNote, kEnd})},
       conductor({"0: FF 51 05 16 15", "192: FF 2F"})},
      // From 120 to 240 BPM over 15/48 of a beat: 8 BPM more every 2 ticks, then the target.
      {"a rate of 0 leaves a gradual change going",
       {track({tempo(5, 128, 255), tempo(10, 0), {0x3C, 177, 1, 0x64}, kEnd})},
       conductor({"2: FF 51 06 BB 58", "4: FF 51 06 05 F0", "6: FF 51 05 73 16", "8: FF 51 04 F9 C6",
                  "10: FF 51 04 93 E0", "12: FF 51 04 3D 11", "14: FF 51 03 F2 3C", "15: FF 51 03 D0 90",
                  "192: FF 2F"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongPlan song;
    song.tracks = c.tracks;
    SmfListing listing = renderedListing(song.bytes());
    ASSERT_TRUE(listing.valid);
    EXPECT_EQ(listing.tracks[0], c.expected);
  }
}

TEST(TimingEdges, ASongOfEmptyTracksEndsAfterItsSetup) {
  SongPlan song;
  song.setupName = "SONG.CM6";
  song.tracks = {track({kEnd}), track({kEnd})};
  SmfListing listing = renderedListing(song.bytes(), SetupImage().bytes);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 2u);  // the conductor and the setup
  EXPECT_EQ(listing.tracks[1].back(), "192: FF 2F");
  const Listing& conductor = listing.tracks[0];
  ASSERT_EQ(conductor.size(), 6u);
  EXPECT_EQ(conductor[3], "0: FF 51 34 9E 00");    // the setup's tempo
  EXPECT_EQ(conductor[4], "191: FF 51 07 A1 20");  // back to the song's after the last message
  EXPECT_EQ(conductor[5], "192: FF 2F");

  // Without a setup the song ends where it starts.
  listing = renderedListing(song.bytes());
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 1u);
  EXPECT_EQ(listing.tracks[0].back(), "0: FF 2F");
}

// A listed event's tick and bytes.
struct ListedEvent {
  std::int64_t tick = 0;
  std::vector<int> bytes;
};

ListedEvent parsed(const std::string& event) {
  ListedEvent out;
  std::istringstream in(event);
  char colon = 0;
  in >> out.tick >> colon >> std::hex;
  for (int byte = 0; in >> byte;) out.bytes.push_back(byte);
  return out;
}

// The time a module needs for a setup message: 320 microseconds a byte, and a wait after it that
// depends on what it sets (the reset longest).
std::int64_t neededMicroseconds(const std::vector<int>& message) {
  std::int64_t sending = 320 * static_cast<std::int64_t>(message.size());
  bool gs = message[3] == 0x42;
  bool reset = gs ? message[5] == 0x40 && message[6] == 0x00 && message[7] == 0x7F : message[5] == 0x7F;
  if (reset) return sending + (gs ? 50'000 : 420'000);
  if (!gs && message[5] >= 0x01 && message[5] <= 0x20) return sending + 40'000;
  return sending + 20'000;
}

// At the smallest timebases the setup's measures must hold one tick of every message at least;
// each message gets its time at the setup's tempo, and the song starts after whole 4/4 measures.
TEST(TimingEdges, TheSetupFitsItsMeasuresAtTheSmallestTimebases) {
  const std::vector<std::uint8_t> image = SetupImage().bytes;
  const std::vector<std::uint8_t> gsd = gsSetupFile();
  struct Setup {
    const char* name;
    std::vector<std::uint8_t> gs;
    std::int64_t messages;
  };
  const Setup setups[] = {{"CM6", {}, 103}, {"GS and CM6", gsd, 69 + 103}};
  for (const Setup& setup : setups) {
    for (int timebase = 1; timebase <= 26; ++timebase) {
      SCOPED_TRACE(std::string(setup.name) + " at timebase " + std::to_string(timebase));
      SongPlan song;
      song.timebase = timebase;
      song.setupName = "SONG.CM6";
      song.tracks = {track({{0x3C, 1, 1, 0x64}, kEnd})};
      SmfListing listing = renderedListing(song.bytes(), image, setup.gs);
      ASSERT_TRUE(listing.valid);
      ASSERT_EQ(listing.tracks.size(), 3u);
      const std::int64_t measure = 4LL * timebase;
      const std::int64_t length = (setup.messages + measure - 1) / measure * measure;

      const Listing& sent = listing.tracks[1];
      ASSERT_EQ(static_cast<std::int64_t>(sent.size()), 2 + setup.messages);
      EXPECT_EQ(sent.back(), std::to_string(length) + ": FF 2F");
      EXPECT_EQ(listing.tracks[2][0], std::to_string(length) + ": 90 3C 64");

      // The conductor: the setup's tempo at 0, the song's again where the last message's time ends
      // (none when the setup is not slower).
      const Listing& conductor = listing.tracks[0];
      ListedEvent first = parsed(conductor[3]);
      ASSERT_EQ(first.bytes.size(), 5u);
      ASSERT_EQ(first.bytes[0] << 8 | first.bytes[1], 0xFF51);
      const std::int64_t setupTempo = first.bytes[2] << 16 | first.bytes[3] << 8 | first.bytes[4];
      EXPECT_GE(setupTempo, 500'000);
      std::int64_t messagesEnd = length;
      if (setupTempo > 500'000) {
        ListedEvent back = parsed(conductor[4]);
        EXPECT_EQ(conductor[4].substr(conductor[4].find(':')), ": FF 51 07 A1 20");
        EXPECT_LE(back.tick, length);
        messagesEnd = back.tick;
      }

      for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
        ListedEvent message = parsed(sent[i]);
        std::int64_t next = i + 2 < sent.size() ? parsed(sent[i + 1]).tick : messagesEnd;
        std::int64_t ticks = next - message.tick;
        ASSERT_GE(ticks, 1) << sent[i];
        // Its ticks at the setup's tempo last as long as it needs (to the microsecond a tick that
        // whole microseconds a beat leave out).
        EXPECT_GT(ticks * (setupTempo + 1), neededMicroseconds(message.bytes) * timebase) << sent[i];
      }
    }
  }
}

}  // namespace
}  // namespace tonex::fixture
