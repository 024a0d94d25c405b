#include "setup/cm6_reader.h"

#include <algorithm>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {
namespace {

// Flags the channel that receive channel value `value` stands for, when it stands for one.
void flagChannel(ChannelFlags& flags, std::uint8_t value, std::uint16_t shift) {
  int channel = value + 1 + shift;
  if (value < cm6::kReceivesNothing && namesChannel(channel)) flags[channel] = 1;
}

// Whether a part of any kind receives on `channel`.
bool anyPartOn(const PartChannels& channels, int channel) {
  return channels.la[channel] != 0 || channels.rhythm[channel] != 0 || channels.pcm[channel] != 0;
}

}  // namespace

Cm6Image cm6SetupFrom(const std::string& path, const FileContent& file) {
  if (!file.opened()) fail(TextId::kOpenFailed, asName(path));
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
  if (target == TargetModule::kCm300 || target == TargetModule::kCm300WithCm32p) {
    for (int part = 0; part < cm6::kLaParts; ++part) {
      flagChannel(channels.la, setup.laMidiChannel(part), channelShift);
    }
    flagChannel(channels.rhythm, setup.laMidiChannel(cm6::kRhythmPart), channelShift);
  }
  if (target == TargetModule::kCm300 || target == TargetModule::kCm500) {
    for (int part = 0; part < cm6::kPcmParts; ++part) {
      flagChannel(channels.pcm, setup.pcmMidiChannel(part), channelShift);
    }
  }
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (channels.pcm[channel] != 0) channels.la[channel] = 0;
  }
  return channels;
}

ChannelFlags channelsLeftToSourceModules(const Cm6Image& setup, TargetModule target,
                                         std::uint16_t channelShift) {
  ChannelFlags left{};
  if (!setup.loaded) return left;
  // What one of the two targets that convert only some parts leaves is what the other converts.
  TargetModule other = TargetModule::kCm300;
  if (target == TargetModule::kCm500) other = TargetModule::kCm300WithCm32p;
  if (target == TargetModule::kCm300WithCm32p) other = TargetModule::kCm500;
  if (other == TargetModule::kCm300) return left;
  const PartChannels parts = partChannelsOf(setup, other, channelShift);
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (anyPartOn(parts, channel)) left[channel] = 1;
  }
  return left;
}

}  // namespace tonex
