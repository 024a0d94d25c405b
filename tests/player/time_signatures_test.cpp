// Time signatures from measure lengths: the signature of a length, and the lengths the tracks agree on.
#include "player/time_signatures.h"

#include <gtest/gtest.h>

namespace tonex::smf {
namespace {

TEST(TimeSignatures, SignatureOfAMeasureLength) {
  struct Case {
    std::uint64_t ticks;
    int timebase;
    int unit;  // the song's beat unit: the smallest one tried
    std::optional<TimeSignature> expected;
  } cases[] = {
      {144, 48, 4, TimeSignature{3, 4}},  {72, 48, 4, TimeSignature{3, 8}},
      {48, 48, 4, TimeSignature{1, 4}},   {144, 48, 8, TimeSignature{6, 8}},
      {360, 120, 4, TimeSignature{3, 4}}, {1920, 480, 4, TimeSignature{4, 4}},
      {960, 480, 2, TimeSignature{1, 2}}, {50, 48, 4, std::nullopt},
      {3, 48, 4, TimeSignature{1, 64}},   {48 * 256, 48, 4, std::nullopt},  // more than 255 beats
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ticks) + " at " + std::to_string(c.timebase));
    EXPECT_EQ(signatureOfLength(c.ticks, c.timebase, c.unit), c.expected);
  }
  EXPECT_EQ(headerSignature(6, 8), (TimeSignature{6, 8}));
  EXPECT_EQ(headerSignature(3, 0), (TimeSignature{4, 4}));  // no beat unit: 4/4
  EXPECT_EQ(headerSignature(0, 4), (TimeSignature{4, 4}));
  EXPECT_EQ(headerSignature(5, 6), (TimeSignature{4, 4}));
}

TEST(TimeSignatures, TracksAgreeMeasureByMeasure) {
  // Measure 1: 192 wins 2 to 1; measure 2: only the two that agreed vote, a tie goes to the first
  // given; measure 3: only the first track is left.
  std::vector<std::vector<std::uint64_t>> tracks = {
      {192, 144, 96, 48}, {192, 96}, {144, 96, 96}, {192, 144, 96}};
  EXPECT_EQ(agreedMeasures(tracks), (std::vector<std::uint64_t>{192, 144, 96, 48}));
  EXPECT_EQ(agreedMeasures({{}, {96}}), (std::vector<std::uint64_t>{96}));
  EXPECT_TRUE(agreedMeasures({}).empty());
  // A change is written only where the signature changes, after the setup's offset.
  std::vector<ConductorMeta> changes = signatureChanges({192, 192, 144, 144, 192}, 48, {4, 4}, 10);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].tick, 10 + 384);
  EXPECT_EQ(changes[0].data, (Bytes{3, 2, 0x18, 0x08}));
  EXPECT_EQ(changes[1].tick, 10 + 672);
  EXPECT_EQ(changes[1].data, (Bytes{4, 2, 0x18, 0x08}));
}

}  // namespace
}  // namespace tonex::smf
