#include "convert/midi_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/fault.h"
#include "base/format.h"
#include "base/texts.h"
#include "convert/setup_name.h"
#include "player/event_expander.h"
#include "player/setup_block.h"
#include "player/smf_renderer.h"
#include "setup/cm6_image.h"

namespace tonex {
namespace {

// What the MIDI file needs of one kind of setup file: how much of it is read, and how one that can
// be sent is told from any other file.
struct SetupKind {
  std::size_t offset;  // of its name in the song's header
  std::size_t readSize;
  bool (*accepts)(std::span<const std::uint8_t> file);
  TextId refused;  // the warning for a file that `accepts` refuses
};

constexpr SetupKind kCm6Setup = {kSetupNameOffset, kCm6ImageSize, smf::isCm6Setup, TextId::kSmfNotCm6Setup};
constexpr SetupKind kGsSetup = {kGsSetupNameOffset, smf::kGsSetupNeeded, smf::isGsSetup,
                                TextId::kSmfNotGsSetup};

// The setup file of `kind` that the song's header names, from the input song's directory (the
// name's final component, found without regard to case); empty when the header names none, or
// when the file cannot be read or is not of its kind (with a warning).
std::vector<std::uint8_t> namedSetup(const SetupKind& kind, const RcpHeader& header, const FileNames& names,
                                     FileReader& files, MessageSink& warnings) {
  std::string name = finalNameComponent(controlFileName(header, kind.offset));
  if (name.empty()) return {};
  std::string path = names.inputDirectory + name;
  FileContent file = files.read(path, kind.readSize, ReadExtent::kStart);
  if (file.fault != FileFault::kNone) {
    warnings.write(message(TextId::kSmfSetupUnreadable, asName(path)));
    return {};
  }
  if (!kind.accepts(file.bytes)) {
    warnings.write(message(kind.refused, asName(path)));
    return {};
  }
  return std::move(file.bytes);
}

}  // namespace

std::vector<std::uint8_t> renderMidiFile(std::span<const std::uint8_t> song, const FileNames& names,
                                         FileReader& files, MessageSink& warnings,
                                         ConversionObserver* observer) {
  RcpHeader header{};
  std::copy_n(song.begin(), std::min(song.size(), header.size()), header.begin());
  std::vector<std::uint8_t> setupImage = namedSetup(kCm6Setup, header, names, files, warnings);
  std::vector<std::uint8_t> gsSetup = namedSetup(kGsSetup, header, names, files, warnings);
  Result<std::vector<std::uint8_t>> smf =
      smf::renderSmf(song, names.inputName, setupImage, gsSetup, observer);
  if (!smf) raise(smf.fault());
  return std::move(*smf);
}

}  // namespace tonex
