#include "run/run_driver.h"

#include <exception>
#include <optional>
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

namespace {

// The run, with the song it converts put in `song` once the arguments are read.
Result<Done> runNamingSong(Console& console, int argc, char** argv, std::string& song) {
  return guarded<Done>([&]() -> Result<Done> {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    DiskHost host(console);
    ConsoleSink out(console);
    StandardErrorSink warnings(console);
    const ConversionSinks sinks{out, warnings};

    // Under the C locale and a Shift-JIS one the console shows the original bytes: names are Shift-JIS.
    const Invocation invocation = parseArguments(
        args, host,
        console.renderer().form().codeset.empty() ? NameCharacters::kShiftJis : NameCharacters::kLocale);
    song = songNameOf(invocation);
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

}  // namespace

Result<Done> runProgram(Console& console, int argc, char** argv) {
  std::string song;
  return runNamingSong(console, argc, argv, song);
}

int runAndShowProgram(Console& console, int argc, char** argv) {
  std::string song;
  const Result<Done> ran = runNamingSong(console, argc, argv, song);
  if (ran) {
    console.flush();
    return 0;
  }
  try {
    const Fault& end = ran.fault();
    for (const Message& shown : end.console) console.write(shown);
    if (end.diagnostic) console.warn(*end.diagnostic);
    if (std::optional<Message> reason = faultReason(end); reason && console.errorsShownApart()) {
      console.warnAbout(song, *reason);
    }
    console.flush();
    return end.status;
  } catch (const std::exception&) {  // no memory left to show the fault
    return 1;
  }
}

}  // namespace tonex
