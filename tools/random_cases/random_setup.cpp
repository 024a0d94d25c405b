#include "random_setup.h"

#include <cstddef>

#include "random_events.h"
#include "support/fixture.h"

namespace tonex::cases {
namespace {

constexpr int kLaParts = 9;  // eight melodic parts, then the rhythm part
constexpr int kPcmParts = 6;
constexpr int kPrograms = 128;
constexpr std::uint8_t kNoChannel = 16;
constexpr std::size_t kLaSystemEnd = 400;
constexpr std::size_t kPcmSystemStart = 22540;

// The usual layout (LA on 1..8 or 2..9, rhythm on 10, PCM on 11..16), one moved up, or any channels.
void setChannels(RandomSource& random, fixture::SetupImage& setup) {
  int layout = random.below(4);
  int shift = random.between(0, 1);
  for (int part = 1; part <= kLaParts; ++part) {
    std::uint8_t usual = part == kLaParts ? std::uint8_t{9} : static_cast<std::uint8_t>(part - 1 + shift);
    std::uint8_t channel = layout < 2 ? usual : random.chance(20) ? kNoChannel : random.byteBetween(0, 15);
    if (random.chance(3)) channel = random.byteBetween(17, 255);
    setup.setLaChannel(part, channel);
  }
  for (int part = 1; part <= kPcmParts; ++part) {
    std::uint8_t usual = static_cast<std::uint8_t>(9 + part);
    std::uint8_t channel = layout < 2 ? usual : random.chance(30) ? kNoChannel : random.byteBetween(0, 15);
    if (random.chance(3)) channel = random.byteBetween(17, 255);
    setup.setPcmChannel(part, channel);
  }
}

void setPatches(RandomSource& random, fixture::SetupImage& setup) {
  for (int program = 0; program < kPrograms; ++program) {
    bool odd = random.chance(3);
    setup.setLaPatch(program, odd ? random.byte() : random.byteBetween(0, 3),
                     odd ? random.byte() : random.byteBetween(0, 63));
    odd = random.chance(3);
    setup.setPcmPatch(program, odd ? random.byte() : random.byteBetween(0, 1),
                      odd ? random.byte() : random.byteBetween(0, 127));
  }
}

}  // namespace

std::vector<std::uint8_t> randomSetup(RandomSource& random) {
  fixture::SetupImage setup;
  // Random bytes first, so that the channels and patches set after them stay readable: most of the
  // settings of the LA and PCM systems and parts at the two ends of the image (tunes, reverb,
  // levels, part programs), and a few anywhere (timbre names and parameters).
  for (std::size_t offset = 0; offset < setup.bytes.size(); ++offset) {
    bool systemArea = offset < kLaSystemEnd || offset >= kPcmSystemStart;
    if (random.chance(systemArea ? 60 : 1)) {
      setup.set(offset, random.chance(90) ? random.byteBetween(0, 127) : random.byte());
    }
  }
  setChannels(random, setup);
  setPatches(random, setup);
  return setup.bytes;
}

void breakSetup(RandomSource& random, std::vector<std::uint8_t>& setup) {
  if (random.chance(80)) {
    setup.resize(static_cast<std::size_t>(random.between(0, static_cast<int>(setup.size()) - 1)));
  } else {
    for (int i = random.between(1, 100); i > 0; --i) setup.push_back(random.byte());
  }
}

std::vector<std::uint8_t> randomPartData(RandomSource& random) {
  std::vector<fixture::Event> events = randomMeasures(random, random.between(0, 6), EventUse::partData);
  if (random.chance(95)) events.push_back(fixture::endOfTrack());
  std::vector<std::uint8_t> bytes = fixture::partDataBytes(events);
  bytes[5] = random.chance(80) ? 0 : random.byte();  // the byte after the mark is not read
  return bytes;
}

void breakPartData(RandomSource& random, std::vector<std::uint8_t>& partData) {
  switch (random.below(4)) {
    case 0:
      partData[static_cast<std::size_t>(random.between(0, 4))] ^= 0x20;
      break;
    case 1: {
      auto length = static_cast<std::uint16_t>(random.pick(std::vector<int>{0, 1, 3, 65535, 4096}));
      partData[6] = static_cast<std::uint8_t>(length & 0xFF);
      partData[7] = static_cast<std::uint8_t>(length >> 8);
      break;
    }
    case 2:
      partData.resize(static_cast<std::size_t>(random.between(0, static_cast<int>(partData.size()) - 1)));
      break;
    default:
      partData.clear();
      break;
  }
}

}  // namespace tonex::cases
