#include "player/setup_block.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "player/exclusive_messages.h"
#include "player/gs_setup_layout.h"
#include "player/tempo_map.h"

namespace tonex::smf {
namespace {

constexpr std::uint8_t kDevice = 0x10;
constexpr std::uint8_t kMt32 = 0x16;
constexpr std::uint8_t kGs = 0x42;
constexpr std::int64_t kMicrosecondsPerByte = 320;
constexpr std::int64_t kResetWait = 420'000;
constexpr std::int64_t kLaWait = 40'000;  // addresses 01..20: the LA part needs longer
constexpr std::int64_t kOtherWait = 20'000;
constexpr std::int64_t kGsResetWait = 50'000;
constexpr std::int64_t kGsWait = 20'000;

constexpr int kRhythmPart = 9;  // the part on channel 10, which the module counts first

// True when `file` holds `text` at `at` (REQUIRES: the file is long enough).
bool holdsText(std::span<const std::uint8_t> file, std::size_t at, std::string_view text) {
  return std::equal(
      text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

struct ImageArea {
  std::size_t offset;
  std::size_t size;
  std::array<std::uint8_t, 3> address;
};

// 7-bit address of `bytes` after the start of a page.
std::array<std::uint8_t, 3> pageAddress(std::uint8_t page, std::size_t bytes) {
  return {page, static_cast<std::uint8_t>(bytes >> 7), static_cast<std::uint8_t>(bytes & 0x7F)};
}

// The image's areas, each sent to its address in the module's memory. The rhythm setup goes in
// two messages (keys 24..87, 88..108), the patch memories 16 LA or 8 PCM patches at a time.
std::vector<ImageArea> imageAreas() {
  using namespace cm6;
  constexpr std::size_t kRhythmFirstPart = 64 * kRhythmKeySize;
  constexpr std::size_t kLaPatchesAtOnce = 16;
  constexpr std::size_t kPcmPatchesAtOnce = 8;
  std::vector<ImageArea> areas = {{kLaMasterTune, kLaSystemSize, {0x10, 0x00, 0x00}}};
  for (std::uint8_t i = 0; i < kLaTimbreMemoryCount; ++i) {
    areas.push_back({kLaTimbreMemory + kLaTimbreMemorySize * i,
                     kLaTimbreTempSize,
                     {0x08, static_cast<std::uint8_t>(2 * i), 0x00}});
  }
  areas.push_back({kRhythmSetup, kRhythmFirstPart, {0x03, 0x01, 0x10}});
  areas.push_back(
      {kRhythmSetup + kRhythmFirstPart, kRhythmKeys * kRhythmKeySize - kRhythmFirstPart, {0x03, 0x03, 0x10}});
  areas.push_back({kLaPatchTemp, kLaPatchTempCount * kLaPatchTempSize, {0x03, 0x00, 0x00}});
  for (std::size_t i = 0; i < kLaTimbreTempCount; ++i) {
    areas.push_back(
        {kLaTimbreTemp + kLaTimbreTempSize * i, kLaTimbreTempSize, pageAddress(0x04, kLaTimbreTempSize * i)});
  }
  constexpr std::size_t kLaPatchBlock = kLaPatchesAtOnce * kLaPatchSize;
  for (std::uint8_t i = 0; i < kPatchCount / kLaPatchesAtOnce; ++i) {
    areas.push_back({kLaPatchMemory + kLaPatchBlock * i, kLaPatchBlock, {0x05, i, 0x00}});
  }
  areas.push_back({kPcmPatchTemp, kPcmPatchTempCount * kPcmPatchTempSize, {0x50, 0x00, 0x00}});
  constexpr std::size_t kPcmPatchBlock = kPcmPatchesAtOnce * kPcmPatchSize;
  for (std::size_t i = 0; i < kPatchCount / kPcmPatchesAtOnce; ++i) {
    areas.push_back(
        {kPcmPatchMemory + kPcmPatchBlock * i, kPcmPatchBlock, pageAddress(0x51, kPcmPatchBlock * i)});
  }
  areas.push_back({kPcmMasterTune, kPcmSystemSize, {0x52, 0x00, 0x00}});
  return areas;
}

// The module's own order of the parts: the one on channel 10, then channels 1..9 and 11..16.
int gsBlockOfPart(int part) {
  if (part == kRhythmPart) return 0;
  return part < kRhythmPart ? part + 1 : part;
}

Bytes gsDataSet(std::uint8_t high, std::uint8_t middle, std::uint8_t low,
                std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, 3> address = {high, middle, low};
  return rolandDataSet(kDevice, kGs, address, data);
}

void putNibbles(Bytes& out, std::uint8_t byte) {
  out.push_back(static_cast<std::uint8_t>(byte >> 4));
  out.push_back(static_cast<std::uint8_t>(byte & 0x0F));
}

// A part block as the module's patch parameters in nibbles (224 of them).
Bytes gsPartNibbles(const std::uint8_t* block) {
  Bytes out;
  out.reserve(224);
  putNibbles(out, block[0x00]);
  putNibbles(out, block[0x01]);
  for (std::size_t group = 0; group < 4; ++group) {  // bit 0 of bytes 03..12, four to a nibble
    std::uint8_t nibble = 0;
    for (std::size_t bit = 0; bit < 4; ++bit) {
      nibble = static_cast<std::uint8_t>(nibble << 1 | (block[0x03 + 4 * group + bit] & 1));
    }
    out.push_back(nibble);
  }
  putNibbles(out, block[0x02]);
  std::uint8_t mode = block[0x15];
  out.push_back(static_cast<std::uint8_t>((block[0x13] & 1) * 8 + (mode & 3) * 2 + (mode != 0 ? 1 : 0)));
  out.push_back(static_cast<std::uint8_t>(block[0x14] & 3));
  putNibbles(out, block[0x16]);
  out.push_back(static_cast<std::uint8_t>(block[0x17] & 0x0F));
  out.push_back(static_cast<std::uint8_t>(block[0x18] & 0x0F));
  for (std::size_t offset : {0x19, 0x1C, 0x1B, 0x1A, 0x1D, 0x1E}) putNibbles(out, block[offset]);
  for (std::size_t offset = 0x21; offset <= 0x2A; ++offset) putNibbles(out, block[offset]);
  out.insert(out.end(), 4, 0);
  for (std::size_t offset = 0x2B; offset <= 0x36; ++offset) putNibbles(out, block[offset]);
  putNibbles(out, block[0x1F]);
  putNibbles(out, block[0x20]);
  for (std::size_t k = 0; k < 6; ++k) {  // six controllers of 11 bytes, a fixed byte after the third
    const std::uint8_t* controller = block + 0x37 + 11 * k;
    for (std::size_t i = 0; i < 3; ++i) putNibbles(out, controller[i]);
    putNibbles(out, k == 2 || k == 3 ? 0x40 : 0x00);
    for (std::size_t i = 3; i < 11; ++i) putNibbles(out, controller[i]);
  }
  return out;
}

std::int64_t microsecondsFor(const Bytes& message) {
  std::int64_t time = kMicrosecondsPerByte * static_cast<std::int64_t>(message.size());
  if (message[3] == kGs) {
    bool reset = message[5] == 0x40 && message[6] == 0x00 && message[7] == 0x7F;
    return time + (reset ? kGsResetWait : kGsWait);
  }
  std::uint8_t page = message[5];
  if (page == 0x7F) return time + kResetWait;
  return time + (page >= 0x01 && page <= 0x20 ? kLaWait : kOtherWait);
}

}  // namespace

std::vector<Bytes> setupMessages(std::span<const std::uint8_t> image) {
  std::vector<Bytes> messages = {{0xF0, 0x41, kDevice, kMt32, 0x12, 0x7F, 0x00, 0x00, 0x00, 0x01, 0xF7}};
  for (const ImageArea& area : imageAreas()) {
    messages.push_back(rolandDataSet(kDevice, kMt32, area.address, image.subspan(area.offset, area.size)));
  }
  return messages;
}

bool isCm6Setup(std::span<const std::uint8_t> file) {
  return file.size() >= kSetupImageNeeded && holdsText(file, 0, cm6::kMaker) &&
         holdsText(file, cm6::kKindOffset, cm6::kKind) &&
         std::any_of(cm6::kModules.begin(), cm6::kModules.end(),
                     [&](std::string_view module) { return holdsText(file, cm6::kModuleOffset, module); });
}

bool isGsSetup(std::span<const std::uint8_t> file) {
  return file.size() >= kGsSetupNeeded && holdsText(file, 0, gsd::kMaker) &&
         holdsText(file, gsd::kKindOffset, gsd::kKind);
}

std::vector<Bytes> gsSetupMessages(std::span<const std::uint8_t> file) {
  std::vector<Bytes> messages = {{0xF0, 0x41, kDevice, kGs, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}};
  messages.push_back(gsDataSet(0x40, 0x00, 0x00, file.subspan(gsd::kMasterTune, 4)));
  for (std::uint8_t i = 0; i < 3; ++i) {  // master volume, key shift, pan
    messages.push_back(
        gsDataSet(0x40, 0x00, static_cast<std::uint8_t>(0x04 + i), file.subspan(gsd::kMasterVolume + i, 1)));
  }
  for (std::uint8_t i = 0; i < 7; ++i) {
    messages.push_back(
        gsDataSet(0x40, 0x01, static_cast<std::uint8_t>(0x30 + i), file.subspan(gsd::kReverb + i, 1)));
  }
  for (std::uint8_t i = 0; i < 8; ++i) {
    messages.push_back(
        gsDataSet(0x40, 0x01, static_cast<std::uint8_t>(0x38 + i), file.subspan(gsd::kChorus + i, 1)));
  }
  auto part = [&](int index) {
    return file.data() + gsd::kParts + gsd::kPartSize * static_cast<std::size_t>(index);
  };
  Bytes reserve;
  reserve.push_back(part(kRhythmPart)[gsd::kVoiceReserve]);
  for (int index = 0; index < gsd::kPartCount; ++index) {
    if (index != kRhythmPart) reserve.push_back(part(index)[gsd::kVoiceReserve]);
  }
  messages.push_back(gsDataSet(0x40, 0x01, 0x10, reserve));
  for (int index = 0; index < gsd::kPartCount; ++index) {
    Bytes nibbles = gsPartNibbles(part(index));
    int address = 0x90 + 0xE0 * gsBlockOfPart(index);
    auto high = static_cast<std::uint8_t>(address >> 7);
    auto low = static_cast<std::uint8_t>(address & 0x7F);
    messages.push_back(gsDataSet(0x48, high, low, std::span(nibbles).first(128)));
    messages.push_back(
        gsDataSet(0x48, static_cast<std::uint8_t>(high + 1), low, std::span(nibbles).subspan(128)));
  }
  for (std::size_t map = 0; map < 2; ++map) {
    const std::uint8_t* keys = file.data() + gsd::kDrumMaps + gsd::kDrumMapSize * map;
    constexpr std::array<std::uint8_t, 4> kFieldAddress = {0x02, 0x06, 0x08,
                                                           0x0A};  // level, pan, reverb, chorus
    for (std::size_t field = 0; field < 4; ++field) {
      Bytes nibbles;
      nibbles.reserve(256);
      for (int key = 0; key < 128; ++key) {
        bool inMap = key >= gsd::kFirstDrumKey && key < gsd::kFirstDrumKey + gsd::kDrumKeys;
        putNibbles(nibbles, inMap ? keys[4 * static_cast<std::size_t>(key - gsd::kFirstDrumKey) + field] : 0);
      }
      auto page = static_cast<std::uint8_t>(kFieldAddress[field] + 0x10 * map);
      messages.push_back(gsDataSet(0x49, page, 0x00, std::span(nibbles).first(128)));
      messages.push_back(
          gsDataSet(0x49, static_cast<std::uint8_t>(page + 1), 0x00, std::span(nibbles).subspan(128)));
    }
  }
  return messages;
}

SetupBlock timeSetupBlock(std::vector<Bytes> messages, int timebase, std::uint8_t headerNumerator,
                          std::uint8_t headerDenominator, std::uint32_t songTempo) {
  SetupBlock block;
  if (messages.empty() || timebase <= 0) return block;
  std::int64_t beat = timebase;
  std::int64_t measure =
      headerDenominator == 1 && headerNumerator > 0 ? 4 * std::int64_t{headerNumerator} * beat : 4 * beat;
  auto count = static_cast<std::int64_t>(messages.size());
  std::int64_t length = measure;
  while (length < 4 * beat || length < count) length += measure;

  std::vector<std::int64_t> times;
  times.reserve(messages.size());
  std::int64_t total = 0;
  for (const Bytes& message : messages) total += times.emplace_back(microsecondsFor(message));
  if (total <= 0) return block;  // every message takes some time
  std::vector<std::int64_t> ticks;
  ticks.reserve(times.size());
  for (std::int64_t time : times) ticks.push_back(std::max<std::int64_t>(1, time * length / total));
  auto perBeat = [&](std::size_t i) { return times[i] * beat / ticks[i]; };
  std::int64_t all = 0;  // the sum of `ticks`
  for (std::int64_t share : ticks) all += share;
  // Too many ticks: the messages that need the least time per beat give one up each.
  while (all > length) {
    std::int64_t least = -1;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i] > 1 && (least < 0 || perBeat(i) < least)) least = perBeat(i);
    }
    if (least < 0) break;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i] > 1 && perBeat(i) == least) {
        --ticks[i];
        --all;
      }
    }
  }
  // Ticks left over: the messages that need the most time per beat take one more each, while all
  // of them can.
  while (all < length) {
    std::int64_t most = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) most = std::max(most, perBeat(i));
    std::vector<std::size_t> neediest;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (perBeat(i) == most) neediest.push_back(i);
    }
    if (all + static_cast<std::int64_t>(neediest.size()) > length) break;
    for (std::size_t i : neediest) ++ticks[i];
    all += static_cast<std::int64_t>(neediest.size());
  }

  block.length = length;
  std::int64_t slowest = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    slowest = std::max(slowest, perBeat(i));
    block.messagesEnd += ticks[i];
    block.messages.push_back({std::move(messages[i]), ticks[i]});
  }
  block.tempo = static_cast<std::uint32_t>(std::clamp<std::int64_t>(slowest, songTempo, kSlowestTempo));
  return block;
}

}  // namespace tonex::smf
