// The conversion library: a song made for a CM-64 setup rewritten for another module, bytes in and
// bytes out. This is its public header for a conversion; convert/invocation.h reads a command line
// and convert/run.h settles and runs it as the program does, for every shell.
//
// A conversion reads files only through the FileReader its caller hands it (base/file_reader.h),
// each at the step that needs it, and reports only into the caller's sinks: console messages
// (`Message`s of the catalog, for standard output), warnings (for standard error) and the LOG's
// text, each passed on as it is made, so the order of everything a user sees is that of the steps
// and the LOG (several MB for the largest songs) is never held here. It creates no file, writes no
// console, and touches no terminal, signal or global.
//
// It runs in two steps, so that its caller can make its outputs ready in between, at the place
// where a run reports an output that cannot be made (before the LOG's first line):
//
//   Result<Conversion> begun = Conversion::begin(request, files, sinks);
//       the song read and checked, the setup, the part data, the summary on the console, the table
//   ... the caller checks that it writes none of begun->filesRead() and makes its outputs ready
//   Result<ConvertedFiles> done = std::move(*begun).finish(files, sinks, log);
//       the LOG's header, the pre-scan, every track, the listing, the MIDI file (--smf)
//
// finish() consumes the conversion: it can be called only on an rvalue, and once.
// convertSong() does both at once, for a caller with nothing to make ready.
//
// Faults: there is one path. Inside the library (and in the platform layer under the shells) a
// fault is raised where it is found, as a ProgramExit (base/program_exit.h: fail()), and no caller
// tests for it; an impossible state is an assertion, not a fault. Every public step (begin(),
// finish(), convertSong(), the run's steps in convert/run.h) catches it at its edge (guarded(),
// base/fault.h) and hands it over as a value: a Result holding the Fault (its console messages, its
// standard-error line and its exit status). A stage's value that the system defines as a value (a
// table line accepted or malformed) stays a return value. What the caller hands in says so by its
// type: a LogOutput returns the Fault of a piece it cannot write, which ends the conversion at that
// place among the console lines, and a RunHost (convert/run.h) may raise its fault as the library
// does. A shell runs its own steps under the same guard, so that its whole run is one Result, and
// shows a Fault once. The LOG is then what the log output was given up to the fault.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/conversion_events.h"
#include "base/fault.h"
#include "base/file_names.h"
#include "base/file_reader.h"
#include "base/message.h"
#include "base/run_options.h"
#include "base/text_sinks.h"

namespace tonex {

// What the conversion is asked to do, as the command line and its questions settled it
// (convert/run.h makes it). A request with only its names is a run without options.
struct ConversionRequest {
  RunOptions options;
  // The names as the run completed them: the input song with ".RCP", the output song (empty: only
  // the LOG is made, and no MIDI file), /F, /I and /T as given, the input song's directory, the
  // program's directory and the installed data folder (where the default setup TONEX.CM6 and the
  // ready-made tables in tables/ are looked for). The setup name and the completed table and part
  // data names are the conversion's own.
  FileNames names;
  // The LOG header's names that the user gave, in code page 932 (the shell's host converts them from
  // the locale's character set; unset, the names' own bytes are used): the input song, the output
  // song, and with /T the setup name as /T makes it (the extension ".CM6").
  std::optional<std::string> inputNameForLog;
  std::optional<std::string> outputNameForLog;
  std::optional<std::string> setupOptionNameForLog;
};

// Where a conversion reports while it works. Each sink gets every piece at once, in order.
struct ConversionSinks {
  MessageSink& console;   // standard output
  MessageSink& warnings;  // standard error, one line each
};

// The files a conversion read, as it named them (empty: not read). A caller must not write over
// any of them.
struct FilesRead {
  std::string song;
  std::string setup;
  std::string table;
  std::string partData;
};

// What a finished conversion gives back besides its LOG.
struct ConvertedFiles {
  std::vector<std::uint8_t> song;                // the output song (made also when only the LOG is)
  std::optional<std::vector<std::uint8_t>> smf;  // with --smf and an output song: the MIDI file
};

class Conversion {
 public:
  // Reads the song (the input name), its setup (the name /T gives, or the one the song's header
  // names, in the song's directory, or the default TONEX.CM6 beside the program, else in the data
  // folder) and the part data (/I); shows the run's summary; reads the table (/F, also among the
  // installed tables when a bare name is not found as it is), with its progress text.
  static Result<Conversion> begin(const ConversionRequest& request, FileReader& files,
                                  const ConversionSinks& sinks);

  Conversion(Conversion&&) noexcept;
  Conversion& operator=(Conversion&&) noexcept;
  ~Conversion();

  const FilesRead& filesRead() const;

  // Writes the LOG's header into `log`, pre-scans and converts every track (the track numbers on
  // the console, each track's section in the LOG), the listing of the programs and notes used, and
  // renders the MIDI file from the converted song with the setups its header names (read through
  // `files`; one that cannot be used is left out with a warning). It consumes the conversion; the
  // song read by begin() is let go before the MIDI file is rendered. With `observer` the conversion
  // also tells it what it did, as the LOG is written (base/conversion_events.h; the page's report is
  // made so, page/report_builder.h); the outputs are the same with it and without.
  // REQUIRES: the conversion has not been finished (a moved-from one cannot be).
  Result<ConvertedFiles> finish(FileReader& files, const ConversionSinks& sinks, LogOutput& log,
                                ConversionObserver* observer = nullptr) &&;

 private:
  struct State;
  explicit Conversion(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// begin() and finish() at once.
Result<ConvertedFiles> convertSong(const ConversionRequest& request, FileReader& files,
                                   const ConversionSinks& sinks, LogOutput& log,
                                   ConversionObserver* observer = nullptr);

}  // namespace tonex
