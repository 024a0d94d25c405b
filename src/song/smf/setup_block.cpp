/*
 * Cuts a setup image into device messages and spreads them over whole measures. Each message's
 * need in microseconds is estimated from its length and address, then turned into a share of the
 * ticks. The shares are evened out until they fit the length, and the message that is still most
 * pressed sets the tempo for the whole block.
 */
#include "song/smf/setup_block.h"

#include <algorithm>
#include <array>

#include "song/smf/exclusive_messages.h"

namespace tonex::smf {
namespace {

constexpr std::uint8_t kDevice = 0x10;
constexpr std::uint8_t kMt32 = 0x16;
// A MIDI byte takes 10 bits at 31250 bits per second, which is 320 microseconds.
constexpr std::int64_t kMicrosecondsPerByte = 320;
constexpr std::int64_t kResetWait = 420'000;
constexpr std::int64_t kLaWait = 40'000;  // addresses 01..20: the LA part needs longer
constexpr std::int64_t kOtherWait = 20'000;

struct ImageArea {
  std::size_t offset;
  std::size_t size;
  std::array<std::uint8_t, 3> address;
};

// 7-bit address of `bytes` after the start of a page.
std::array<std::uint8_t, 3> pageAddress(std::uint8_t page, std::size_t bytes) {
  // The low 7 bits go in the last byte and the rest in the middle one: 246 bytes into a page gives
  // 01 76.
  return {page, static_cast<std::uint8_t>(bytes >> 7), static_cast<std::uint8_t>(bytes & 0x7F)};
}

// The list is in sending order, not image order. The last area ends at 0x5832 + 0x11 = 0x5843,
// which is kSetupImageNeeded, so an area added beyond it needs that constant raised too.
std::vector<ImageArea> imageAreas() {
  std::vector<ImageArea> areas = {{0x0080, 0x17, {0x10, 0x00, 0x00}}};  // LA system
  for (std::uint8_t i = 0; i < 64; ++i) {                               // LA timbre memory 1..64
    // Timbres lie 0x100 bytes apart, which is two steps of the middle address byte; the last one
    // gets 2 * 63 = 7E, still within 7 bits.
    areas.push_back({0x0E34 + 0x100u * i, 0xF6, {0x08, static_cast<std::uint8_t>(2 * i), 0x00}});
  }
  // This area and the next are contiguous both in the image and in the module: 0x100 bytes after
  // 03 01 10 is 03 03 10.
  areas.push_back({0x0130, 0x100, {0x03, 0x01, 0x10}});  // rhythm setup, keys 24..87
  areas.push_back({0x0230, 0x54, {0x03, 0x03, 0x10}});   // rhythm setup, keys 88..108
  areas.push_back({0x00A0, 0x90, {0x03, 0x00, 0x00}});   // LA patch temporary area
  for (std::size_t i = 0; i < 8; ++i) areas.push_back({0x0284 + 0xF6 * i, 0xF6, pageAddress(0x04, 0xF6 * i)});
  for (std::uint8_t i = 0; i < 8; ++i) areas.push_back({0x0A34 + 0x80u * i, 0x80, {0x05, i, 0x00}});
  areas.push_back({0x4E34, 0x7E, {0x50, 0x00, 0x00}});  // PCM patch temporary area
  for (std::size_t i = 0; i < 16; ++i) {
    areas.push_back({0x4EB2 + 0x98 * i, 0x98, pageAddress(0x51, 0x98 * i)});
  }
  areas.push_back({0x5832, 0x11, {0x52, 0x00, 0x00}});  // PCM system area
  return areas;
}

std::int64_t microsecondsFor(const Bytes& message) {
  std::int64_t time = kMicrosecondsPerByte * static_cast<std::int64_t>(message.size());
  // The first address byte follows F0 41, device, model and 12, so a message must have at least
  // six bytes. The 11-byte reset needs 3520 + 420000 microseconds.
  std::uint8_t page = message[5];
  if (page == 0x7F) return time + kResetWait;
  return time + (page >= 0x01 && page <= 0x20 ? kLaWait : kOtherWait);
}

}  // namespace

std::vector<Bytes> setupMessages(std::span<const std::uint8_t> image) {
  std::vector<Bytes> messages = {{0xF0, 0x41, kDevice, kMt32, 0x12, 0x7F, 0x00, 0x00, 0x00, 0x01, 0xF7}};
  for (const ImageArea& area : imageAreas()) {
    // The areas have fixed offsets and subspan does not check them, so the image size must be
    // checked before the call.
    messages.push_back(rolandDataSet(kDevice, kMt32, area.address, image.subspan(area.offset, area.size)));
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
  // Grows by whole measures until each message can have a tick. At timebase 24 the 103 setup
  // messages do not fit into 96 ticks, so the length becomes 192.
  std::int64_t length = measure;
  while (length < 4 * beat || length < count) length += measure;

  std::vector<std::int64_t> times;
  times.reserve(messages.size());
  std::int64_t total = 0;
  for (const Bytes& message : messages) total += times.emplace_back(microsecondsFor(message));
  if (total <= 0) return block;  // every message takes some time
  std::vector<std::int64_t> ticks;
  ticks.reserve(times.size());
  // Rounding down can leave ticks over, while the minimum of 1 can push the sum past the length;
  // the two loops below correct either case.
  for (std::int64_t time : times) ticks.push_back(std::max<std::int64_t>(1, time * length / total));
  // The microseconds per quarter note at which message i just gets its time: 423520 microseconds
  // in 100 ticks at timebase 48 needs 203289.
  auto perBeat = [&](std::size_t i) { return times[i] * beat / ticks[i]; };
  auto sum = [&] {
    std::int64_t all = 0;
    for (std::int64_t share : ticks) all += share;
    return all;
  };
  // Too many ticks: the messages that need the least time per beat give one up each.
  while (sum() > length) {
    std::int64_t least = -1;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i] > 1 && (least < 0 || perBeat(i) < least)) least = perBeat(i);
    }
    if (least < 0) break;
    // All messages tied at the least value give up a tick in the same pass, so the sum may drop
    // below the length; the next loop hands such ticks back.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i] > 1 && perBeat(i) == least) --ticks[i];
    }
  }
  // Ticks left over: the messages that need the most time per beat take one more each, while all
  // of them can.
  for (std::int64_t all = sum(); all < length;) {
    std::int64_t most = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) most = std::max(most, perBeat(i));
    std::vector<std::size_t> neediest;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (perBeat(i) == most) neediest.push_back(i);
    }
    // Serving only some of the tied messages would not lower the slowest need, so the remaining
    // ticks stay as a gap between messagesEnd and length.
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
  // The slowest need wins so that no message is rushed, but the block never runs faster than the
  // song. The cap is what the three bytes of a tempo event hold, and clamp requires songTempo not
  // to exceed it.
  block.tempo = static_cast<std::uint32_t>(std::clamp<std::int64_t>(slowest, songTempo, 0xFFFFFF));
  return block;
}

}  // namespace tonex::smf
