#include "convert/run.h"

#include <utility>
#include <vector>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {
namespace {

constexpr const char* kSongExtension = ".RCP";

// The drive and directory of a DOS-style name as written ("" when it names neither).
std::string driveAndDirectoryOf(const std::string& name) {
  FileNameParts parts = splitFileName(name);
  return parts.drive + parts.directory;
}

// Asks `question`; a "no" ends the run. With --yes the console shows what it shows when Y is
// pressed: the question and the line end after the key.
void ask(const RunOptions& options, RunHost& host, MessageSink& console, const Message& question) {
  if (options.answerYes != 0) {
    console.write(question);
    console.write(message(TextId::kLineEnd));
    return;
  }
  if (!host.confirm(question)) failSilently();
}

// Completes the output name, asks before overwriting an existing song and refuses to write a song
// onto its own input, then asks before overwriting the MIDI file.
void settleOutput(const RunOptions& options, FileNames& names, RunHost& host, MessageSink& console) {
  names.outputName = withExtension(names.outputName, kSongExtension);
  if (host.isRegularFile(names.outputName)) {
    ask(options, host, console, message(TextId::kAskOverwrite, asName(names.outputName)));
  }
  names.outputFullPath = host.fullPath(names.outputName);
  if (host.sameFullPath(names.inputFullPath, names.outputFullPath)) fail(asLine(TextId::kSameFile));
  if (options.writeSmf != 0) {
    const std::string smfName = withExtension(names.outputName, ".MID");
    if (host.isRegularFile(smfName)) {
      ask(options, host, console, message(TextId::kAskOverwrite, asName(smfName)));
    }
  }
}

RunOutputs outputsOf(const RunOptions& options, const FileNames& names) {
  if (names.outputName.empty()) return {withExtension(names.inputName, ".LOG"), {}, {}};
  RunOutputs outputs{withExtension(names.outputName, ".LOG"), names.outputName, {}};
  if (options.writeSmf != 0) outputs.smf = withExtension(names.outputName, ".MID");
  return outputs;
}

// No output may be a file that the run reads, nor another output: each is compared with the input
// song, the CM6 setup, the table and the part data, and with the outputs before it.
void refuseWritingReadFiles(const FilesRead& filesRead, const RunOutputs& outputs, RunHost& host) {
  std::vector<std::string> read = {filesRead.song};
  for (const std::string* other : {&filesRead.setup, &filesRead.table, &filesRead.partData}) {
    if (!other->empty()) read.push_back(*other);
  }
  auto refuse = [&](const std::string& written) {
    for (const std::string& source : read) {
      if (host.sameFile(written, source)) fail(asLine(TextId::kSameFile));
    }
    read.push_back(written);
  };
  refuse(outputs.log);
  if (outputs.song) refuse(*outputs.song);
  if (outputs.smf) refuse(*outputs.smf);
}

}  // namespace

Result<Run> Run::begin(const Invocation& invocation, const ProgramPlace& place, RunHost& host,
                       FileReader& files, const ConversionSinks& sinks) {
  return guarded<Run>([&]() {
    const RunOptions& options = invocation.options;
    FileNames names = invocation.names;
    if (names.tableFileName.empty() && options.cardNumber != 0) fail(asLine(TextId::kCardWithoutTable));
    if (names.inputName.empty()) throw ProgramExit(1, {asLine(TextId::kNoInputName), usageText()});
    if (names.outputName.empty()) {
      ask(options, host, sinks.console, message(TextId::kAskLogOnly));
      if (options.writeSmf != 0) sinks.warnings.write(message(TextId::kSmfWithoutOutput));
    }
    names.programDirectory = place.programDirectory;
    names.dataDirectory = place.dataDirectory;

    // Whatever extension the user wrote, the song is an .RCP file.
    names.inputName = withExtension(names.inputName, kSongExtension);
    if (!host.isRegularFile(names.inputName)) fail(TextId::kInputNotFound, asName(names.inputName));
    names.inputDirectory = driveAndDirectoryOf(names.inputName);
    names.inputFullPath = host.fullPath(names.inputName);
    if (!names.outputName.empty()) settleOutput(options, names, host, sinks.console);

    ConversionRequest request{options, names, host.nameForLog(names.inputName),
                              host.nameForLog(names.outputName), std::nullopt};
    if (!names.setupFileName.empty()) {
      request.setupOptionNameForLog = host.nameForLog(withExtension(names.setupFileName, ".CM6"));
    }
    RunOutputs outputs = outputsOf(options, names);
    host.outputsNamed(outputs);
    Result<Conversion> conversion = Conversion::begin(request, files, sinks);
    if (!conversion) raise(conversion.fault());
    refuseWritingReadFiles(conversion->filesRead(), outputs, host);
    return Run(std::move(*conversion), std::move(outputs));
  });
}

Message finalLine() { return asLine(TextId::kLineEnd); }

}  // namespace tonex
