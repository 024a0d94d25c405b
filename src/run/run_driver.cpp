#include "run/run_driver.h"

#include <string>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/commit_recovery.h"
#include "platform/dos_files.h"
#include "run/command_line.h"
#include "run/conversion_job.h"
#include "run/questions.h"
#include "run/smf_output.h"

namespace tonex {
namespace {

constexpr const char* kSongExtension = ".RCP";

// The drive and directory of a DOS-style name as written ("" when it names neither).
std::string driveAndDirectoryOf(const std::string& name) {
  FileNameParts parts = splitFileName(name);
  return parts.drive + parts.directory;
}

// Settles the output name: asks whether to make only the LOG when none was given, completes the
// name, asks before overwriting an existing song and refuses to write a song onto its own input.
void settleOutput(RunState& state) {
  FileNames& names = state.names;
  names.outputName = withExtension(names.outputName, kSongExtension);
  if (findRegularFile(names.outputName)) {
    askYesNo(state, message(TextId::kAskOverwrite, asName(names.outputName)));
  }
  names.outputFullPath = makeFullPath(names.outputName);
  if (isSameFile(names.inputFullPath, names.outputFullPath)) fail(asLine(TextId::kSameFile));
  if (state.options.writeSmf != 0) {
    std::string smfName = smfFileName(names);
    if (findRegularFile(smfName)) askYesNo(state, message(TextId::kAskOverwrite, asName(smfName)));
  }
}

// --recover FOLDER: the writing that killed runs left in FOLDER is finished, one line on standard
// error for each; nothing is converted.
void recoverKilledRuns(RunState& state) {
  const std::string& given = state.names.inputName;
  if (given.empty()) failOnStandardError(message(TextId::kRecoverWithoutFolder));
  std::string folder = resolveDosPath(given);
  for (const std::string& output : recoverFolder(folder.empty() ? given : folder)) {
    state.console.warn(message(TextId::kKilledCommitFinished, asName(output)));
  }
}

}  // namespace

void runProgram(RunState& state, int argc, char** argv) {
  RunOptions& options = state.options;
  FileNames& names = state.names;

  resetRunState(state);
  parseCommandLine(state, argc, argv);  // argc >= 2 from here on
  if (options.recover != 0) {
    recoverKilledRuns(state);
    return;
  }

  if (names.tableFileName.empty() && options.cardNumber != 0) fail(asLine(TextId::kCardWithoutTable));
  if (names.inputName.empty()) throw ProgramExit(1, {asLine(TextId::kNoInputName), usageText()});

  if (!names.outputName.empty()) {
    options.logOnly = 0;
  } else {
    askYesNo(state, message(TextId::kAskLogOnly));
    options.logOnly = 1;
    if (options.writeSmf != 0) state.console.warn(message(TextId::kSmfWithoutOutput));
  }

  names.programDirectory = programDirectory(argv[0]);
  names.dataDirectory = installedDataDirectory(names.programDirectory);

  // Whatever extension the user wrote, the song is an .RCP file.
  names.inputName = withExtension(names.inputName, kSongExtension);
  if (!findRegularFile(names.inputName)) fail(TextId::kInputNotFound, asName(names.inputName));
  names.inputDirectory = driveAndDirectoryOf(names.inputName);
  names.inputFullPath = makeFullPath(names.inputName);

  if (options.logOnly == 0) settleOutput(state);

  runConversionJob(state);
  state.console.write(asLine(TextId::kLineEnd));
}

}  // namespace tonex
