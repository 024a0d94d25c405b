// The part channels that the CM6 setup gives for each target.
#include "setup/cm6_reader.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/fixture.h"

namespace tonex {
namespace {

struct Part {
  bool pcm;  // else LA (part 9 is the rhythm part)
  int part;
  std::uint8_t value;
};

struct Case {
  const char* name;
  TargetModule target;
  std::uint16_t shift;
  std::vector<Part> parts;
  std::set<int> la, rhythm, pcm;
};

std::set<int> flagged(const ChannelFlags& flags) {
  std::set<int> channels;
  for (int c = 0; c < kChannelCount; ++c) {
    if (flags[c] != 0) channels.insert(c);
  }
  return channels;
}

TEST(Cm6Setup, GivesThePartChannelsOfTheTarget) {
  const std::vector<Part> mixed = {{false, 1, 0}, {false, 2, 1}, {false, 9, 9}, {true, 1, 10}, {true, 6, 15}};
  const std::vector<Case> cases = {
      {"CM-300: all three kinds", TargetModule::kCm300, 0, mixed, {1, 2}, {10}, {11, 16}},
      {"CM-500: PCM parts only", TargetModule::kCm500, 0, mixed, {}, {}, {11, 16}},
      {"CM-300 + CM-32P: LA and rhythm parts only",
       TargetModule::kCm300WithCm32p,
       0,
       mixed,
       {1, 2},
       {10},
       {}},
      {"/R", TargetModule::kCm300, 16, {{false, 1, 2}, {false, 9, 9}, {true, 1, 15}}, {19}, {26}, {32}},
      {"LA and PCM on one channel: PCM", TargetModule::kCm300, 0, {{false, 1, 0}, {true, 1, 0}}, {}, {}, {1}},
      {"rhythm and PCM on one channel", TargetModule::kCm300, 0, {{false, 9, 3}, {true, 2, 3}}, {}, {4}, {4}},
      {"two on one channel",
       TargetModule::kCm300,
       0,
       {{false, 1, 4}, {false, 2, 4}, {false, 3, 16}},
       {5},
       {},
       {}},
      {"PCM and LA values 16+", TargetModule::kCm300, 0, {{false, 4, 200}, {true, 3, 16}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    fixture::SetupImage image;
    for (const Part& p : c.parts) {
      if (p.pcm) {
        image.setPcmChannel(p.part, p.value);
      } else {
        image.setLaChannel(p.part, p.value);
      }
    }
    Cm6Image setup;
    std::copy(image.bytes.begin(), image.bytes.end(), setup.bytes.begin());
    PartChannels channels = partChannelsOf(setup, c.target, c.shift);
    EXPECT_EQ(flagged(channels.la), c.la) << c.name;
    EXPECT_EQ(flagged(channels.rhythm), c.rhythm) << c.name;
    EXPECT_EQ(flagged(channels.pcm), c.pcm) << c.name;
  }
}

}  // namespace
}  // namespace tonex
