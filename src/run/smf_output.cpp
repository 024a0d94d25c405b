#include "run/smf_output.h"

#include <algorithm>
#include <utility>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_access.h"
#include "run/setup_name.h"
#include "setup/cm6_image.h"
#include "song/smf/setup_block.h"
#include "song/smf/smf_renderer.h"

namespace tonex {
namespace {

// The file that the name field at `offset` of the song's header names, in the input song's
// directory (the name's final component, found as the CM6 of the conversion is found); empty when
// the field names none.
std::string namedSetupPath(const RunState& state, const RcpHeader& header, std::size_t offset) {
  std::string name = finalNameComponent(headerFieldName(header, offset));
  return name.empty() ? name : state.names.inputDirectory + name;
}

}  // namespace

std::string smfFileName(const FileNames& names) { return withExtension(names.outputName, ".MID"); }

void writeSmfFile(const RunState& state, std::span<const std::uint8_t> song, ReplacedFile& file) {
  // The MIDI file carries the setups that the output song's header names, as a sequencer playing
  // the output song would send them, whether or not the conversion read them. One that cannot be
  // used is left out with a line on standard error.
  RcpHeader header{};
  std::copy_n(song.begin(), std::min(song.size(), header.size()), header.begin());
  std::vector<std::uint8_t> setupImage;
  if (std::string path = namedSetupPath(state, header, kSetupNameOffset); !path.empty()) {
    auto bytes = readFileStart(path, kCm6ImageSize);
    if (bytes && bytes->size() >= smf::kSetupImageNeeded) {
      setupImage = std::move(*bytes);
    } else {
      state.console.warn(message(TextId::kSmfSetupUnreadable, asName(path)));
    }
  }
  std::vector<std::uint8_t> gsSetup;
  if (std::string path = namedSetupPath(state, header, kGsSetupNameOffset); !path.empty()) {
    auto bytes = readFileStart(path, smf::kGsSetupNeeded);
    if (!bytes) {
      state.console.warn(message(TextId::kSmfSetupUnreadable, asName(path)));
    } else if (!smf::isGsSetup(*bytes)) {
      state.console.warn(message(TextId::kSmfNotGsSetup, asName(path)));
    } else {
      gsSetup = std::move(*bytes);
    }
  }
  auto smf = smf::renderSmf(song, setupImage, gsSetup);
  if (!smf) fail(TextId::kSmfTimingUnknown, asName(state.names.inputName));
  file.adopt(std::move(*smf));
}

}  // namespace tonex
