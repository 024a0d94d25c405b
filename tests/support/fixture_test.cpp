#include "support/fixture.h"

#include <gtest/gtest.h>

namespace tonex::fixture {
namespace {

// The builder itself must write what real songs hold, or every end-to-end test is built on sand.
TEST(Fixture, SongLayoutMatchesTheFormat) {
  Song song;
  song.title = std::string("T");  // moved in: assigning the literal makes GCC 12 at -O3 warn falsely
  song.setupField = "SONG.CM6";
  song.tracks[1].channel = 9;
  song.tracks[1].memo = "Bass";
  song.tracks[1].events = {note(60, 48, 40, 100)};
  song.trailing = {1, 2, 3};
  std::vector<std::uint8_t> bytes = song.bytes();
  ASSERT_EQ(bytes.size(), 1414u + 17 * 48 + 52 + 3);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32),
            std::string("RCM-PC98V2.0(C)COME ON MUSIC\r\n\0\0", 32));
  EXPECT_EQ(bytes[32], 'T');
  EXPECT_EQ(bytes[33], ' ');
  EXPECT_EQ(std::string(bytes.begin() + 454, bytes.begin() + 466), std::string("SONG.CM6\0\0\0\0", 12));
  std::size_t track2 = trackOffset(bytes, 2);
  EXPECT_EQ(track2, 1414u + 48);
  EXPECT_EQ(bytes[track2], 52);
  EXPECT_EQ(bytes[track2 + 4], 9);
  EXPECT_EQ(bytes[track2 + 8], 'B');
  EXPECT_EQ(bytes[track2 + 44], 60);
  EXPECT_EQ(bytes[track2 + 48], 0xFE);
}

TEST(Fixture, SameMeasureEventEncodesMeasureAndPosition) {
  // 308 is 0x134: its low byte goes to step, and its upper bits fill the two low bits that a
  // multiple of 4 leaves free, so 0xA8 becomes 0xA9.
  Event e = sameMeasure(308, 0x12A8);
  EXPECT_EQ(e.command, 0xFC);
  EXPECT_EQ(e.step, 0x34);
  EXPECT_EQ(e.gate, 0xA9);
  EXPECT_EQ(e.velocity, 0x12);
}

TEST(Fixture, SetupImageDefaultsToNoChannels) {
  SetupImage setup;
  ASSERT_EQ(setup.bytes.size(), 22601u);
  EXPECT_EQ(setup.bytes[141], 16);
  EXPECT_EQ(setup.bytes[149], 16);
  EXPECT_EQ(setup.bytes[22593], 16);
  setup.setLaPatch(5, 1, 12);
  // A patch takes 8 bytes, so program 5 starts 40 bytes into the list.
  EXPECT_EQ(setup.bytes[2612 + 40], 1);
  EXPECT_EQ(setup.bytes[2612 + 41], 12);
}

TEST(Fixture, WorkspaceRunsTheProgramWithItsInput) {
  Workspace ws;
  ws.write("A.TXT", std::string("x"));
  EXPECT_TRUE(ws.exists("A.TXT"));
  EXPECT_EQ(ws.read("A.TXT"), "x");
  RunResult result = ws.run({"/H"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(sjis("あ"), "\x82\xA0");
}

}  // namespace
}  // namespace tonex::fixture
