#include "run/conversion_job.h"

#include <algorithm>
#include <optional>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_access.h"
#include "platform/log_file.h"
#include "platform/output_lock.h"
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

// Ends the run, with nothing written, when another run held its outputs for the whole wait.
void requireLock(const RunState& state, const OutputLock& lock, const std::string& logName) {
  if (!lock.held()) {
    const std::string& shown = state.names.outputName.empty() ? logName : state.names.outputName;
    failOnStandardError(message(TextId::kOutputBusy, asName(shown)));
  }
}

}  // namespace

// The stages run in this order; a fault anywhere ends the run. The output song and the MIDI file are
// built in memory, the LOG to the side, and the three are put in place together, under the lock on
// the outputs, only when every stage has finished, so a fault never leaves a partial song behind and
// existing outputs stay as they were. A LOG that did not exist is left with what was written up to
// the fault.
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
  OutputLock lock;
  try {
    writeLogHeader(state, log);
    prescanSong(state, input);
    convertTracks(state, input, output ? &output->file() : nullptr, log);
    if (state.options.sourceNotCm64 == 0) writeMappingListing(state, log);
    if (smf) writeSmfFile(state, output->bytes(), *smf);
    log.close();
    lock = OutputLock::take(logName);
    requireLock(state, lock, logName);
    // All three files or, up to the final renames, none.
    commitTogether({output ? &*output : nullptr, smf ? &*smf : nullptr, &log.file()});
  } catch (...) {
    // Whether a LOG exists is judged under the lock, so that no other run's LOG is taken for none.
    if (!lock.tried()) lock = OutputLock::take(logName);
    if (lock.held()) log.keepIfNew();
    throw;
  }
  input.close();
}

}  // namespace tonex
