#include "convert/run.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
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

// The song name `held` (upper-cased and completed to .RCP) as the user typed it, when the typed name
// (with its own extension when that is .RCP in any case, else completed) names a regular file exactly: in a
// folder with both gslam.rcp and GSLAM.RCP, "gslam.rcp" takes gslam.rcp, and is shown so. Otherwise,
// and where `held` leads to that same file anyway, `held`, found without regard to case.
std::string asTypedWhereItExists(const std::string& held, const std::string& typed, RunHost& host) {
  if (typed.empty()) return held;
  const std::string extension = splitFileName(typed).extension;
  std::string upperExtension = extension;
  for (char& c : upperExtension) c = toUpperAscii(c);
  for (const std::string& candidate :
       {upperExtension == kSongExtension ? typed : std::string(), withExtension(typed, kSongExtension)}) {
    if (!candidate.empty() && candidate != held && host.existsAsTyped(candidate) &&
        host.isRegularFile(candidate) && !host.sameFile(candidate, held)) {
      return candidate;
    }
  }
  return held;
}

// A name whose final component has nothing before its extension (".RCP", "SONGS/.RCP") would make a
// hidden file: refused.
void refuseNameWithoutFile(const std::string& name) {
  if (splitFileName(name).baseName.empty()) fail(TextId::kNoFileNamePart, asName(name));
}

// A folder as the output, as cp takes one: a name that ends in a separator or names an existing
// directory puts the output there under the input song's name.
std::string outputInFolder(const std::string& output, const std::string& input, RunHost& host) {
  const bool endsInSeparator = finalComponentStart(output) == output.size();
  if (!endsInSeparator && !host.isDirectory(output)) return output;
  return output + (endsInSeparator ? "" : "/") + splitFileName(input).baseName;
}

// Completes the output name, asks before overwriting an existing song and refuses to write a song
// onto its own input, then asks before overwriting the MIDI file.
void settleOutput(const RunOptions& options, FileNames& names, const std::string& typed, RunHost& host,
                  MessageSink& console) {
  const std::string named = outputInFolder(names.outputName, names.inputName, host);
  names.outputName = named == names.outputName
                         ? asTypedWhereItExists(withExtension(named, kSongExtension), typed, host)
                         : withExtension(named, kSongExtension);
  refuseNameWithoutFile(names.outputName);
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

// The outputs in the order the shell makes them ready: each that cannot be written ends the run.
void refuseUnwritableOutputs(const RunOutputs& outputs, RunHost& host) {
  auto refuseUnwritable = [&host](const std::string& name, TextId failure) {
    const std::optional<std::string> refusal = host.refusalToWrite(name);
    if (!refusal) return;
    if (refusal->empty()) fail(failure, asName(name));
    // The system's reason goes to standard error.
    throw ProgramExit(1, {message(failure, asName(name))},
                      message(TextId::kOutputRefused, asName(name), asName(*refusal)));
  };
  for (const std::optional<std::string>* output : {&outputs.song, &outputs.smf}) {
    if (*output) refuseUnwritable(**output, TextId::kOpenFailed);
  }
  refuseUnwritable(outputs.log, TextId::kLogNotCreated);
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
    names.inputName =
        asTypedWhereItExists(withExtension(names.inputName, kSongExtension), invocation.inputAsTyped, host);
    refuseNameWithoutFile(names.inputName);
    if (!host.isRegularFile(names.inputName)) fail(TextId::kInputNotFound, asName(names.inputName));
    names.inputDirectory = driveAndDirectoryOf(names.inputName);
    names.inputFullPath = host.fullPath(names.inputName);
    if (!names.outputName.empty()) {
      settleOutput(options, names, invocation.outputAsTyped, host, sinks.console);
    }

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
    refuseUnwritableOutputs(outputs, host);
    return Run(std::move(*conversion), std::move(outputs));
  });
}

Message finalLine() { return asLine(TextId::kLineEnd); }

std::string songNameOf(const Invocation& invocation) {
  const std::string& input = invocation.names.inputName;
  return input.empty() ? std::string() : withExtension(input, kSongExtension);
}

std::optional<Message> faultReason(const Fault& fault) {
  if (fault.status == 0 || fault.console.empty()) return std::nullopt;
  return fault.console.front();
}

}  // namespace tonex
