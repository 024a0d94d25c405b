#include "setup/cm6_reader.h"

#include <algorithm>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {
namespace {

constexpr int kLaParts = 8;  // the ninth receive channel is the rhythm part's
constexpr int kPcmParts = 6;
constexpr std::uint8_t kReceivesNothing = 16;  // receive channel values 16+ take no channel

// Flags the channel that receive channel value `value` stands for, when it stands for one.
void flagChannel(ChannelFlags& flags, std::uint8_t value, std::uint16_t shift) {
  int channel = value + 1 + shift;
  if (value < kReceivesNothing && namesChannel(channel)) flags[channel] = 1;
}

}  // namespace

Cm6Image cm6SetupFrom(const std::string& path, const FileContent& file) {
  if (file.fault == FileFault::kNotFound || file.fault == FileFault::kCannotOpen ||
      file.fault == FileFault::kTooLarge) {
    fail(TextId::kOpenFailed, asName(path));
  }
  if (file.fault == FileFault::kReadError || file.bytes.size() < kCm6ImageSize) {
    fail(TextId::kReadFailed, asName(path));
  }
  Cm6Image image;
  std::copy_n(file.bytes.begin(), kCm6ImageSize, image.bytes.begin());
  image.loaded = true;
  return image;
}

PartChannels partChannelsOf(const Cm6Image& setup, TargetModule target, std::uint16_t channelShift) {
  PartChannels channels;
  const auto& bytes = setup.bytes;
  if (target == TargetModule::kCm300 || target == TargetModule::kCm300WithCm32p) {
    for (int part = 0; part < kLaParts; ++part) {
      flagChannel(channels.la, bytes[cm6::kLaMidiChannel + part], channelShift);
    }
    flagChannel(channels.rhythm, bytes[cm6::kLaMidiChannel + kLaParts], channelShift);
  }
  if (target == TargetModule::kCm300 || target == TargetModule::kCm500) {
    for (int part = 0; part < kPcmParts; ++part) {
      flagChannel(channels.pcm, bytes[cm6::kPcmMidiChannel + part], channelShift);
    }
  }
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (channels.pcm[channel] != 0) channels.la[channel] = 0;
  }
  return channels;
}

}  // namespace tonex
