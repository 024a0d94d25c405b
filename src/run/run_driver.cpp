#include "run/run_driver.h"

#include <string>
#include <utility>
#include <vector>

#include "convert/invocation.h"
#include "convert/run.h"
#include "platform/commit_recovery.h"
#include "platform/disk_file_reader.h"
#include "platform/install_layout.h"
#include "run/conversion_job.h"
#include "run/disk_host.h"
#include "run/shell_sinks.h"

namespace tonex {
namespace {

// --recover FOLDER: the writing that killed runs left in FOLDER is finished, one line on standard
// error for each; nothing is converted.
void recoverKilledRuns(const std::string& given, Console& console) {
  const std::string folder = resolveDosPath(given);
  for (const std::string& output : recoverFolder(folder.empty() ? given : folder)) {
    console.warn(message(TextId::kKilledCommitFinished, asName(output)));
  }
}

}  // namespace

Result<Done> runProgram(Console& console, int argc, char** argv) {
  return guarded<Done>([&]() -> Result<Done> {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    DiskHost host(console);
    ConsoleSink out(console);
    StandardErrorSink warnings(console);
    const ConversionSinks sinks{out, warnings};

    const Invocation invocation = parseArguments(args, host);
    for (const Message& warning : invocation.warnings) warnings.write(warning);
    if (invocation.end) return *invocation.end;
    if (invocation.recover) {
      recoverKilledRuns(invocation.names.inputName, console);
      return Done{};
    }

    const std::string directory = programDirectory(argc > 0 ? argv[0] : nullptr);
    const ProgramPlace place{directory, installedDataDirectory(directory)};
    DiskFileReader files;
    Result<Run> run = Run::begin(invocation, place, host, files, sinks);
    if (!run) return run.fault();
    return runConversionJob(std::move(*run), files, sinks, console);
  });
}

}  // namespace tonex
