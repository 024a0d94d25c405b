#include "run/conversion_job.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "convert/conversion.h"
#include "platform/commit_recovery.h"
#include "platform/disk_file_reader.h"
#include "platform/log_file.h"
#include "platform/output_lock.h"
#include "platform/replaced_file.h"
#include "run/shell_sinks.h"
#include "run/smf_output.h"
#include "run/written_files_check.h"

namespace tonex {
namespace {

// The LOG sits beside the output song, or beside the input song when only the LOG is made.
std::string logFileName(const FileNames& names) {
  return withExtension(names.outputName.empty() ? names.inputName : names.outputName, ".LOG");
}

// What the conversion is asked to do: the run's options and names, and the names that the user gave
// in code page 932 for the LOG's header.
ConversionRequest requestOf(const RunState& state) {
  const MessageRenderer& renderer = state.console.renderer();
  ConversionRequest request{state.options,
                            state.names,
                            renderer.nameForLog(state.names.inputName),
                            renderer.nameForLog(state.names.outputName),
                            std::string(),
                            state.table};
  if (!state.names.setupFileName.empty()) {
    request.setupOptionNameForLog = renderer.nameForLog(withExtension(state.names.setupFileName, ".CM6"));
  }
  return request;
}

// A fault of the conversion ends the run as one of the shell's own would.
[[noreturn]] void endWith(const Fault& fault) {
  throw ProgramExit(fault.status, fault.console, fault.diagnostic);
}

// The output that messages about all of them name: the song, or the LOG when it is the only one.
const std::string& shownOutput(const RunState& state, const std::string& logName) {
  return state.names.outputName.empty() ? logName : state.names.outputName;
}

// Ends the run, with nothing written, when another run held its outputs for the whole wait or no
// lock could be made.
void requireLock(const RunState& state, const OutputLock& lock, const std::string& logName) {
  if (!lock.held()) failOnStandardError(lock.refusal(shownOutput(state, logName)));
}

// Every output of the run, the LOG last: what its lock covers.
std::vector<std::string> outputNamesOf(const RunState& state, const std::string& logName) {
  std::vector<std::string> outputs;
  if (state.options.logOnly == 0) {
    outputs.push_back(state.names.outputName);
    if (state.options.writeSmf != 0) outputs.push_back(smfFileName(state.names));
  }
  outputs.push_back(logName);
  return outputs;
}

}  // namespace

// The conversion reads everything up to the table; the shell then refuses to write what it read,
// and makes the outputs ready: the output song and the MIDI file are built in memory, the LOG to the
// side, so that their faults come before the LOG's header. The conversion then writes the LOG and
// gives back the song and the MIDI file, and the three are put in place together, under the lock on
// the outputs, only when every stage has finished, so a fault never leaves a partial song behind and
// existing outputs stay as they were. A LOG that did not exist is left with what was written up to
// the fault.
void runConversionJob(RunState& state) {
  DiskFileReader files;
  ConsoleSink console(state.console);
  StandardErrorSink warnings(state.console);
  const ConversionSinks sinks{console, warnings};
  const std::string logName = logFileName(state.names);
  // A run killed while it replaced these outputs is finished first.
  if (finishKilledCommit(outputNamesOf(state, logName))) {
    state.console.warn(message(TextId::kKilledCommitFinished, asName(shownOutput(state, logName))));
  }
  Result<Conversion> conversion = Conversion::begin(requestOf(state), files, sinks);
  if (!conversion) endWith(conversion.fault());

  refuseWritingReadFiles(state, conversion->filesRead(), logName);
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
    Result<ConvertedFiles> converted = conversion->finish(files, sinks, logText);
    if (!converted) endWith(converted.fault());
    if (output) output->adopt(std::move(converted->song));
    if (smf) smf->adopt(std::move(*converted->smf));
    log.close();
    lock = OutputLock::take(outputNamesOf(state, logName));
    requireLock(state, lock, logName);
    removeLeftTemporaries(outputNamesOf(state, logName));
    // All three files or, up to the final renames, none.
    commitTogether({output ? &*output : nullptr, smf ? &*smf : nullptr, &log.file()});
  } catch (...) {
    // Whether a LOG exists is judged under the lock, so that no other run's LOG is taken for none.
    if (!lock.tried()) lock = OutputLock::take(outputNamesOf(state, logName));
    if (lock.held()) log.keepIfNew();
    throw;
  }
}

}  // namespace tonex
