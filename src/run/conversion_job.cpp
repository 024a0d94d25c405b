#include "run/conversion_job.h"

#include <algorithm>
#include <optional>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_access.h"
#include "platform/log_file.h"
#include "platform/replaced_file.h"
#include "report/log_header.h"
#include "report/mapping_listing.h"
#include "report/run_summary.h"
#include "run/setup_name.h"
#include "run/smf_output.h"
#include "run/written_files_check.h"
#include "setup/cm6_reader.h"
#include "song/part_data.h"
#include "song/prescan.h"
#include "song/track_conversion.h"
#include "table/table_loader.h"

namespace tonex {
namespace {

void readSongHeader(RunState& state, DataFile& input) {
  const std::string& name = state.names.inputName;
  input.seek(0);
  readBlock(kRcpHeaderSize, name, state.inputHeader.data(), input);
  if (!std::equal(kRcpSignature.begin(), kRcpSignature.end(), state.inputHeader.begin())) {
    fail(TextId::kNotRcpFile, asName(name));
  }
  // The track count byte decides the layout: 18 tracks (count 0 or 18) or 36; any other is refused.
  if (songTrackCount(state.inputHeader) == 0) {
    fail(TextId::kUnsupportedTrackCount, asName(name), int{state.inputHeader[kTrackCountOffset]});
  }
}

// The LOG sits beside the output song, or beside the input song when only the LOG is made.
std::string logFileName(const FileNames& names) {
  return withExtension(names.outputName.empty() ? names.inputName : names.outputName, ".LOG");
}

}  // namespace

// The stages run in this order; a fault anywhere ends the run. The output song is built in memory and
// written only when every stage has finished and the LOG is closed whole, so a fault never leaves a
// partial song behind and an existing output stays as it was. The LOG keeps what was written.
void runConversionJob(RunState& state) {
  DataFile input = openDataFile(FileMode::Read, state.names.inputName);
  readSongHeader(state, input);
  state.outputHeader = state.inputHeader;
  chooseSetupName(state);
  if (state.options.sourceNotCm64 == 0) readCm6Setup(state);
  // The CM-300 gets no setup file name; the test looks at the target alone.
  if (state.options.targetModule == kTargetCm300) {
    std::fill_n(state.outputHeader.begin() + kSetupNameOffset, kSetupNameSize, std::uint8_t{0});
  }
  if (!state.names.partFileName.empty()) loadPartData(state);
  showRunSummary(state);
  loadTableFile(state);

  const std::string logName = logFileName(state.names);
  refuseWritingReadFiles(state, logName);
  std::optional<ReplacedFile> output;
  std::optional<ReplacedFile> smf;  // with --smf, beside the output song
  if (state.options.logOnly == 0) {
    output.emplace(state.names.outputName);
    // The largest song this conversion can write: the header and each of the song's tracks at its
    // largest size.
    auto tracks = static_cast<std::size_t>(songTrackCount(state.inputHeader));
    output->reserve(kRcpHeaderSize + tracks * (kTrackHeaderSize + kMaxConvertedEvents));
    if (state.options.writeSmf != 0) smf.emplace(smfFileName(state.names));
    writeBlock(kRcpHeaderSize, state.names.outputName, state.outputHeader.data(), output->file());
  }
  LogFile log = LogFile::create(logName);
  writeLogHeader(state, log);
  prescanSong(state, input);
  convertTracks(state, input, output ? &output->file() : nullptr, log);
  if (state.options.sourceNotCm64 == 0) writeMappingListing(state, log);
  if (smf) writeSmfFile(state, output->bytes(), *smf);

  log.close();
  // Both files or, up to the final renames, neither.
  commitTogether({output ? &*output : nullptr, smf ? &*smf : nullptr});
  input.close();
}

}  // namespace tonex
