#include "player/exclusive_messages.h"

#include <numeric>

#include "player/midi_coding.h"

namespace tonex::smf {
namespace {

constexpr std::uint8_t kUseGate = 0x80;
constexpr std::uint8_t kUseVelocity = 0x81;
constexpr std::uint8_t kUseChannel = 0x82;
constexpr std::uint8_t kStartChecksum = 0x83;
constexpr std::uint8_t kPutChecksum = 0x84;
constexpr std::uint8_t kRoland = 0x41;
constexpr std::uint8_t kYamaha = 0x43;
constexpr std::uint8_t kDataSet = 0x12;

std::uint8_t low7(int value) { return static_cast<std::uint8_t>(value & 0x7F); }

}  // namespace

std::uint8_t rolandChecksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u);
  return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

std::optional<Bytes> buildTemplateMessage(std::span<const std::uint8_t> pattern,
                                          const TemplateValues& values) {
  Bytes message = {kExclusiveStart};
  unsigned checksum = 0;
  for (std::uint8_t byte : pattern) {
    if (byte == kExclusiveEnd) break;
    int out = byte;
    if (byte == kStartChecksum) {
      checksum = 0;
      continue;
    }
    if (byte == kUseGate) {
      out = values.gate;
    } else if (byte == kUseVelocity) {
      out = values.velocity;
    } else if (byte == kUseChannel) {
      if (!values.channel) return std::nullopt;
      out = *values.channel;
    } else if (byte == kPutChecksum) {
      out = static_cast<int>((128 - checksum % 128) % 128);
    } else if (byte > 0x7F) {
      return std::nullopt;
    }
    if (out > 0x7F) return std::nullopt;
    message.push_back(static_cast<std::uint8_t>(out));
    checksum = (checksum + static_cast<unsigned>(out)) % 128;
  }
  message.push_back(kExclusiveEnd);
  return message;
}

Bytes rolandDataSet(std::uint8_t device, std::uint8_t model, std::span<const std::uint8_t> address,
                    std::span<const std::uint8_t> data) {
  Bytes message = {kExclusiveStart, kRoland, device, model, kDataSet};
  std::size_t checked = message.size();
  for (std::uint8_t byte : address) message.push_back(byte);
  for (std::uint8_t byte : data) message.push_back(low7(byte));
  message.push_back(rolandChecksum(std::span(message).subspan(checked)));
  message.push_back(kExclusiveEnd);
  return message;
}

std::optional<Bytes> deviceParameterMessage(std::uint8_t command, int channel, std::uint8_t first,
                                            std::uint8_t second) {
  auto n = static_cast<std::uint8_t>(channel);
  std::uint8_t g = low7(first);
  std::uint8_t v = low7(second);
  auto yamaha = [&](std::initializer_list<std::uint8_t> body) {
    Bytes message = {kExclusiveStart, kYamaha};
    for (std::uint8_t byte : body) message.push_back(byte);
    message.push_back(kExclusiveEnd);
    return message;
  };
  auto dxBank = [&](std::uint8_t group) {
    return yamaha(
        {static_cast<std::uint8_t>(0x10 | n), static_cast<std::uint8_t>(group + first / 128), g, v});
  };
  switch (command) {
    case 0xC0:
      return dxBank(0x08);
    case 0xC1:
      return dxBank(0x00);
    case 0xC2:
      return dxBank(0x04);
    case 0xC3:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x11, g, v});
    case 0xC5:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x15, g, static_cast<std::uint8_t>(second % 16),
                     static_cast<std::uint8_t>(second / 16)});
    case 0xC6:
      return yamaha({0x75, n, 0x10, g, v});
    case 0xC7:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x12, g, v});
    case 0xC8:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x13, g, v});
    case 0xC9:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x10, g, v});
    case 0xCA:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x10, 0x7B, g, v});
    case 0xCB:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x10, 0x7C, g, v});
    case 0xCC:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x1B, g, v});
    case 0xCD:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x18, g, v});
    case 0xCE:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x19, g, v});
    case 0xCF:
      return yamaha({static_cast<std::uint8_t>(0x10 | n), 0x1A, g, v});
    case 0xDC:
      return Bytes{kExclusiveStart, kRoland, 0x32, n, g, v, kExclusiveEnd};
    default:
      return std::nullopt;
  }
}

}  // namespace tonex::smf
