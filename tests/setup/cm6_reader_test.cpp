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
  // Channel value as the setup stores it: 0 to 15 stand for channels 1 to 16 before the shift;
  // from 16 on the part has no channel.
  std::uint8_t value;
};

struct Case {
  const char* name;
  TargetModule target;
  std::uint16_t shift;
  std::vector<Part> parts;
  // Expected channel numbers, counted from 1 with the shift included.
  std::set<int> la, rhythm, pcm;
};

// Turns the flags into a set of indexes, so a failed comparison names the missing or extra
// channels.
std::set<int> flagged(const ChannelFlags& flags) {
  std::set<int> channels;
  for (int c = 0; c < kChannelCount; ++c) {
    if (flags[c] != 0) channels.insert(c);
  }
  return channels;
}

// A setup image, marked loaded, whose parts receive on the values given and on no channel otherwise.
Cm6Image setupWith(const std::vector<Part>& parts) {
  fixture::SetupImage image;
  for (const Part& p : parts) {
    if (p.pcm) {
      image.setPcmChannel(p.part, p.value);
    } else {
      image.setLaChannel(p.part, p.value);
    }
  }
  Cm6Image setup;
  std::copy(image.bytes.begin(), image.bytes.end(), setup.bytes.begin());
  setup.loaded = true;
  return setup;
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
    Cm6Image setup = setupWith(c.parts);
    PartChannels channels = partChannelsOf(setup, c.target, c.shift);
    EXPECT_EQ(flagged(channels.la), c.la) << c.name;
    EXPECT_EQ(flagged(channels.rhythm), c.rhythm) << c.name;
    EXPECT_EQ(flagged(channels.pcm), c.pcm) << c.name;
  }
}

// The channels whose parts a target leaves to the module they were written for: the CM-500 its LA and
// rhythm parts', the CM-300 with CM-32P its PCM parts'; a channel an LA and a PCM part share is left
// by both targets, since on each one of its parts plays what it was written for.
TEST(Cm6Setup, GivesTheChannelsTheTargetLeavesToTheSourceModules) {
  struct LeftCase {
    const char* name;
    TargetModule target;
    std::uint16_t shift;
    std::vector<Part> parts;
    std::set<int> left;
  };
  // LA parts on 1 and 2, the rhythm part on 10, PCM parts on 11 and on 2 (shared with LA part 2), and
  // LA and PCM parts whose values of 16 and more name no channel.
  const std::vector<Part> mixed = {{false, 1, 0}, {false, 2, 1},  {false, 9, 9}, {true, 1, 10},
                                   {true, 2, 1},  {false, 3, 16}, {true, 3, 200}};
  const std::vector<LeftCase> cases = {
      {"CM-300", TargetModule::kCm300, 0, mixed, {}},
      {"CM-500: LA and rhythm", TargetModule::kCm500, 0, mixed, {1, 2, 10}},
      {"CM-300 + CM-32P: PCM", TargetModule::kCm300WithCm32p, 0, mixed, {2, 11}},
      {"not for a CM-64", TargetModule::kNotCm64, 0, mixed, {}},
      {"CM-500 with /R", TargetModule::kCm500, 16, mixed, {17, 18, 26}},
      {"CM-300 + CM-32P with /R", TargetModule::kCm300WithCm32p, 16, mixed, {18, 27}},
  };
  for (const LeftCase& c : cases) {
    Cm6Image setup = setupWith(c.parts);
    EXPECT_EQ(flagged(channelsLeftToSourceModules(setup, c.target, c.shift)), c.left) << c.name;
    // A setup that was not read names no part, whatever its bytes.
    setup.loaded = false;
    EXPECT_EQ(flagged(channelsLeftToSourceModules(setup, c.target, c.shift)), std::set<int>{}) << c.name;
  }
}

}  // namespace
}  // namespace tonex
