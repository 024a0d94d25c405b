#include "run/conversion_job.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"
#include "platform/file_access.h"
#include "platform/log_file.h"
#include "platform/output_lock.h"
#include "platform/replaced_file.h"
#include "report/log_header.h"
#include "report/mapping_listing.h"
#include "report/run_summary.h"
#include "run/setup_name.h"
#include "run/shell_sinks.h"
#include "run/smf_output.h"
#include "run/song_file.h"
#include "run/written_files_check.h"
#include "setup/cm6_reader.h"
#include "song/part_data.h"
#include "song/prescan.h"
#include "song/track_conversion.h"
#include "table/table_loader.h"

namespace tonex {
namespace {

// The LOG sits beside the output song, or beside the input song when only the LOG is made.
std::string logFileName(const FileNames& names) {
  return withExtension(names.outputName.empty() ? names.inputName : names.outputName, ".LOG");
}

// Whatever extension the user gave becomes ".TBL". A bare name that is not in the current directory
// is looked for among the ready-made tables installed with the program.
std::string locateTableFile(RunState& state) {
  std::string fileName = tableFileName(state.names.tableFileName);
  if (fileName.empty()) return fileName;
  FileNameParts parts = splitFileName(fileName);
  bool bareName = parts.drive.empty() && parts.directory.empty();
  if (bareName && !findRegularFile(fileName) && !state.names.dataDirectory.empty()) {
    std::string tablesFolder = state.names.dataDirectory + "tables/";
    if (findRegularFile(tablesFolder + fileName)) return tablesFolder + fileName;
    state.console.warn(message(TextId::kTableNotInTablesFolder, asName(fileName), asName(tablesFolder)));
  }
  return fileName;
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
  std::optional<Song> song = readSongFile(state.names.inputName, input);
  RcpHeader outputHeader = song->header();
  const SetupChoice setupChoice =
      chooseSetupName(state.names.setupFileName, song->header(), state.options.targetModule);
  state.names.setupName = setupChoice.setupName;
  PartChannels setupChannels;
  if (setupChoice.sourceIsCm64) {
    state.setup = readCm6Setup(setupFilePath(state.names));
    setupChannels = partChannelsOf(state.setup, state.options.targetModule, state.options.tableChannelShift);
  }
  // The CM-300 gets no setup file name; the test looks at the target alone.
  if (state.options.targetModule == TargetModule::kCm300) {
    std::fill_n(outputHeader.begin() + kSetupNameOffset, kSetupNameSize, std::uint8_t{0});
  }
  PartData part;
  if (!state.names.partFileName.empty()) {
    state.names.partFileName = partDataFileName(state.names.partFileName);
    part = loadPartData(state.names.partFileName);
  }
  ConsoleSink console(state.console);
  showRunSummary(state.names, song->header(), console);
  state.names.tableFileName = locateTableFile(state);
  const TableSource tableSource{state.names.tableFileName, state.options.cardNumber,
                                state.options.tableChannelShift, state.setup, setupChannels};
  const ConversionTable table = loadTableFile(tableSource, state.table, console);
  // Without a setup the sections know no part's channels: say why the table may change nothing.
  if (!tableSource.fileName.empty() && !state.setup.loaded) {
    state.console.warn(message(TextId::kTableWithoutSetup));
  }

  const std::string logName = logFileName(state.names);
  refuseWritingReadFiles(state, logName);
  std::optional<ReplacedFile> output;
  std::optional<ReplacedFile> smf;  // with --smf, beside the output song
  if (state.options.logOnly == 0) {
    output.emplace(state.names.outputName);
    if (state.options.writeSmf != 0) smf.emplace(smfFileName(state.names));
  }
  LogFile log = LogFile::create(logName);
  OutputLock lock;
  try {
    LogFileSink logText(log);
    writeLogHeader(state.names, song->header(), setupChoice.sourceIsCm64 ? &state.setup : nullptr,
                   state.console.renderer(), logText);
    const FirstNotes firstNotes = prescan(*song, console);
    const TrackConversion conversion{table, setupChannels, firstNotes, part, state.options.panMode};
    ConvertedSong converted = convertTracks(*song, outputHeader, conversion, console, logText);
    song.reset();  // read once: its memory goes before the MIDI file is rendered
    if (output) output->adopt(std::move(converted.bytes));
    if (setupChoice.sourceIsCm64) {
      writeMappingListing(state.setup, setupChannels, converted.used, table, logText);
    }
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
