#include "convert/midi_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "convert/setup_name.h"
#include "player/setup_block.h"
#include "player/smf_renderer.h"
#include "setup/cm6_image.h"

namespace tonex {
namespace {

// The file that the name field at `offset` of the song's header names, in the input song's
// directory (the name's final component, found as the CM6 of the conversion is found); empty when
// the field names none.
std::string namedSetupPath(const FileNames& names, const RcpHeader& header, std::size_t offset) {
  std::string name = finalNameComponent(headerFieldName(header, offset));
  return name.empty() ? name : names.inputDirectory + name;
}

}  // namespace

std::vector<std::uint8_t> renderMidiFile(std::span<const std::uint8_t> song, const FileNames& names,
                                         FileReader& files, MessageSink& warnings,
                                         smf::RenderedLayout* layout) {
  RcpHeader header{};
  std::copy_n(song.begin(), std::min(song.size(), header.size()), header.begin());
  std::vector<std::uint8_t> setupImage;
  if (std::string path = namedSetupPath(names, header, kSetupNameOffset); !path.empty()) {
    FileContent file = files.read(path, kCm6ImageSize, ReadExtent::kStart);
    if (file.fault == FileFault::kNone && file.bytes.size() >= smf::kSetupImageNeeded) {
      setupImage = std::move(file.bytes);
    } else {
      warnings.write(message(TextId::kSmfSetupUnreadable, asName(path)));
    }
  }
  std::vector<std::uint8_t> gsSetup;
  if (std::string path = namedSetupPath(names, header, kGsSetupNameOffset); !path.empty()) {
    FileContent file = files.read(path, smf::kGsSetupNeeded, ReadExtent::kStart);
    if (file.fault != FileFault::kNone) {
      warnings.write(message(TextId::kSmfSetupUnreadable, asName(path)));
    } else if (!smf::isGsSetup(file.bytes)) {
      warnings.write(message(TextId::kSmfNotGsSetup, asName(path)));
    } else {
      gsSetup = std::move(file.bytes);
    }
  }
  auto smf = smf::renderSmf(song, setupImage, gsSetup, layout);
  if (!smf) fail(TextId::kSmfTimingUnknown, asName(names.inputName));
  return std::move(*smf);
}

}  // namespace tonex
