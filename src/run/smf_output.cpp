#include "run/smf_output.h"

#include <utility>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "song/smf/smf_renderer.h"

namespace tonex {

std::string smfFileName(const FileNames& names) { return withExtension(names.outputName, ".MID"); }

void writeSmfFile(const RunState& state, std::span<const std::uint8_t> song, ReplacedFile& file) {
  // The setup the song names is the one this run read (the header keeps its name for the targets
  // that use one).
  std::span<const std::uint8_t> setup;
  if (state.setup.loaded) setup = state.setup.bytes;
  auto smf = smf::renderSmf(song, setup);
  if (!smf) fail(TextId::kSmfTimingUnknown, asName(state.names.inputName));
  file.adopt(std::move(*smf));
}

}  // namespace tonex
