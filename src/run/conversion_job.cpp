#include "run/conversion_job.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/commit_recovery.h"
#include "platform/log_file.h"
#include "platform/output_lock.h"
#include "platform/replaced_file.h"
#include "run/shell_sinks.h"

namespace tonex {

std::vector<std::string> outputNamesOf(const RunOutputs& outputs) {
  std::vector<std::string> names;
  if (outputs.song) names.push_back(*outputs.song);
  if (outputs.smf) names.push_back(*outputs.smf);
  names.push_back(outputs.log);
  return names;
}

void finishKilledRunOf(const RunOutputs& outputs, Console& console) {
  if (finishKilledCommit(outputNamesOf(outputs))) {
    console.warn(message(TextId::kKilledCommitFinished, asName(outputs.song.value_or(outputs.log))));
  }
}

// The library has refused to write what the run read. The output song and the MIDI file are built
// in memory, the LOG to the side, so that their faults come before the LOG's header. The conversion
// then writes the LOG and gives back the song and the MIDI file, and the three are put in place
// together, under the lock on the outputs, only when every stage has finished, so a fault never
// leaves a partial song behind and existing outputs stay as they were. A LOG that did not exist is
// left with what was written up to the fault.
Result<Done> runConversionJob(Run run, FileReader& files, const ConversionSinks& sinks, Console& console) {
  return guarded<Done>([&]() -> Result<Done> {
    const RunOutputs outputs = run.outputs();
    std::optional<ReplacedFile> output;
    std::optional<ReplacedFile> smf;  // with --smf, beside the output song
    if (outputs.song) output.emplace(*outputs.song);
    if (outputs.smf) smf.emplace(*outputs.smf);
    LogFile log = LogFile::create(outputs.log);
    OutputLock lock;
    // Whether a LOG exists is judged under the lock, so that no other run's LOG is taken for none.
    auto keepLogIfNew = [&]() {
      if (!lock.tried()) lock = OutputLock::take(outputNamesOf(outputs));
      if (lock.held()) log.keepIfNew();
    };
    std::optional<Fault> fault;
    try {
      LogFileSink logText(log);
      Result<ConvertedFiles> converted = std::move(run).finish(files, sinks, logText);
      if (!converted) {
        fault = converted.fault();
      } else {
        if (output) output->adopt(std::move(converted->song));
        if (smf) smf->adopt(std::move(*converted->smf));
        log.close();
        lock = OutputLock::take(outputNamesOf(outputs));
        // Nothing is written when another run held the outputs for the whole wait, or when no lock
        // could be made.
        if (!lock.held()) failOnStandardError(lock.refusal(outputs.song.value_or(outputs.log)));
        removeLeftTemporaries(outputNamesOf(outputs));
        // All three files or, up to the final renames, none.
        commitTogether({output ? &*output : nullptr, smf ? &*smf : nullptr, &log.file()});
      }
    } catch (...) {
      keepLogIfNew();
      throw;
    }
    if (fault) {
      keepLogIfNew();
      return *fault;
    }
    console.write(finalLine());
    return Done{};
  });
}

}  // namespace tonex
