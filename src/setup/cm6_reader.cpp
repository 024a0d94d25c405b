#include "setup/cm6_reader.h"

#include "platform/dos_files.h"
#include "platform/file_access.h"

namespace tonex {
namespace {

constexpr std::string_view kDefaultSetupName = "TONEX.CM6";

// Flags the channel that receive channel value `value` stands for, when it stands for one.
void flagChannel(ChannelFlags& flags, std::uint8_t value, std::uint16_t shift) {
  int channel = value + 1 + shift;
  if (value < cm6::kReceivesNothing && namesChannel(channel)) flags[channel] = 1;
}

}  // namespace

std::string setupFilePath(const FileNames& names) {
  if (names.setupName.empty()) {
    // The default setup beside the program, else the one installed with it; found in neither, the
    // name beside the program is the one that the open message gives.
    std::string besideProgram = names.programDirectory + std::string(kDefaultSetupName);
    std::string installed = names.dataDirectory + std::string(kDefaultSetupName);
    if (!findRegularFile(besideProgram) && !names.dataDirectory.empty() && findRegularFile(installed)) {
      return installed;
    }
    return besideProgram;
  }
  // An absolute name (only /T can give one) is used as it is; any other is taken in the song's directory.
  if (names.setupName[0] == '/' || names.setupName[0] == '\\') return names.setupName;
  return names.inputDirectory + names.setupName;
}

Cm6Image readCm6Setup(const std::string& path) {
  Cm6Image image;
  DataFile file = openDataFile(FileMode::Read, path);
  readBlock(kCm6ImageSize, path, image.bytes.data(), file);
  file.close();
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

}  // namespace tonex
