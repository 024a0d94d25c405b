// A run of the program, for every shell (the command line, the page, a Windows program): from the
// typed invocation (convert/invocation.h) to the outputs in memory, with the checks and questions in
// the order the program asks them. A shell supplies only the disk's answers and the user's (a
// RunHost), puts the outputs where RunOutputs names them, and shows what comes back; it settles no
// name and decides nothing of its own.
//
//   Invocation invocation = parseArguments(args, host);
//   ... the shell shows invocation.warnings, then invocation.end when there is one
//   Result<Run> run = Run::begin(invocation, place, host, files, sinks);
//       the output name settled and its questions asked, the conversion begun, the outputs checked
//       against the files read
//   ... the shell makes run->outputs() ready
//   Result<ConvertedFiles> done = std::move(*run).finish(files, sinks, log);
//   ... the shell puts the outputs in place, then shows finalLine()
#pragma once

#include <optional>
#include <string>

#include "base/fault.h"
#include "base/file_reader.h"
#include "base/message.h"
#include "convert/conversion.h"
#include "convert/invocation.h"

namespace tonex {

// The files a run writes, by name: the LOG always (beside the output song, or beside the input song
// when only the LOG is made), the output song and the MIDI file when they are made. None of them is
// one of the files the conversion read, nor another of them.
struct RunOutputs {
  std::string log;
  std::optional<std::string> song;
  std::optional<std::string> smf;
};

// The disk and the user as a run sees them. Names are as the program holds them (upper-cased,
// DOS-style). A method may raise its fault (base/fault.h) as the library's stages do.
class RunHost : public DirectoryProbe {
 public:
  // True when `name` names an existing regular file.
  virtual bool isRegularFile(const std::string& name) = 0;
  // The file's identity: the canonical full path of the file `name` names (it need not exist).
  virtual std::string fullPath(const std::string& name) = 0;
  // True when two full paths of fullPath() name the same file (the same text, or the same file
  // reached through links).
  virtual bool sameFullPath(const std::string& fullPathA, const std::string& fullPathB) = 0;
  // True when two names lead to the same file, existing or about to be created.
  virtual bool sameFile(const std::string& nameA, const std::string& nameB) = 0;
  // Nothing when the output `name` may be written (opened for writing, or created); else why not: a
  // read-only file (no write permission, for anyone or for this user, or on a read-only file system),
  // one that is not a regular file, a new name where no file can be created. The text is the
  // system's reason ("Permission denied"), empty where the refusal has none.
  virtual std::optional<std::string> refusalToWrite(const std::string& name) = 0;
  // Shows `question` and takes the user's answer: true for Y; false ends the run with status 1 and
  // nothing more shown. Not called with --yes: the run then shows the question answered itself.
  virtual bool confirm(const Message& question) = 0;
  // A name the user gave as the LOG's header writes it: code page 932 bytes.
  virtual std::string nameForLog(const std::string& name) = 0;
  // Called once the outputs are named, before the conversion begins: a shell that writes files
  // finishes there what a run killed while it replaced these outputs left behind. Nothing by default.
  virtual void outputsNamed(const RunOutputs& outputs) { (void)outputs; }
};

// Where the program lies: its directory and the installed data folder beside it (each with a
// trailing slash), where the default setup and the ready-made tables are looked for.
struct ProgramPlace {
  std::string programDirectory;
  std::string dataDirectory;
};

class Run {
 public:
  // Settles the run as the program does, in this order: a card number needs a table; an input name
  // is needed (else that message and the usage text); without an output name the question whether
  // to make only the LOG (and a warning that --smf then makes nothing); the input completed to .RCP
  // and found; the output completed, the question before overwriting it, the refusal to write the
  // song onto its input, the question before overwriting the MIDI file. Then tells the host the
  // outputs' names, begins the conversion, refuses outputs that are files it read, and then each
  // output that cannot be written: the song, the MIDI file (the open message naming it), the LOG (the
  // LOG's own message).
  // REQUIRES: !invocation.end.
  static Result<Run> begin(const Invocation& invocation, const ProgramPlace& place, RunHost& host,
                           FileReader& files, const ConversionSinks& sinks);

  const RunOutputs& outputs() const { return outputs_; }

  // Finishes the conversion (Conversion::finish); consumes the run.
  Result<ConvertedFiles> finish(FileReader& files, const ConversionSinks& sinks, LogOutput& log,
                                ConversionObserver* observer = nullptr) && {
    return std::move(conversion_).finish(files, sinks, log, observer);
  }

 private:
  Run(Conversion conversion, RunOutputs outputs)
      : conversion_(std::move(conversion)), outputs_(std::move(outputs)) {}

  Conversion conversion_;
  RunOutputs outputs_;
};

// What a run shows last, once its outputs are in place: an empty line.
Message finalLine();

// The song a run converts, as the line that repeats a fault on standard error names it: the input
// name completed to .RCP, empty when none is given.
std::string songNameOf(const Invocation& invocation);

// What a shell repeats of a fault on standard error when the console's text is not seen there: the
// first of its console messages; none for an end with status 0 and for a silent one.
std::optional<Message> faultReason(const Fault& fault);

}  // namespace tonex
