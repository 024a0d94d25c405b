// The conversion library: a song made for a CM-64 setup rewritten for another module, bytes in and
// bytes out. This is its one public header.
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
//   Result<ConvertedFiles> done = begun->finish(files, sinks, log);
//       the LOG's header, the pre-scan, every track, the listing, the MIDI file (--smf)
//
// convertSong() does both at once, for a caller with nothing to make ready. A fault of any step
// ends the conversion and comes back as a Fault (its messages and exit status); the LOG is then
// what the log sink was given up to it. A sink may end the conversion too: what it throws as a
// ProgramExit (a LOG that cannot be written) comes back as that Fault, at its place among the
// console lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/file_names.h"
#include "base/file_reader.h"
#include "base/message.h"
#include "base/run_options.h"
#include "base/text_sinks.h"
#include "convert/conversion_report.h"
#include "table/conversion_table.h"

namespace tonex {

// What the conversion is asked to do, as the command line and its questions settled it.
struct ConversionRequest {
  RunOptions options;
  // The names as the shell completed them: the input song with ".RCP", the output song (empty: only
  // the LOG is made), /F, /I and /T as given, the input song's directory, the program's directory
  // and the installed data folder (where the default setup TONEX.CM6 and the ready-made tables in
  // tables/ are looked for). The setup name and the completed table and part data names are the
  // conversion's own.
  FileNames names;
  // The LOG header's names that the user gave, in code page 932 (the shell converts them from the
  // locale's character set): the input song, the output song, and with /T the setup name as /T
  // makes it (the extension ".CM6"; empty without /T, when the name comes from the song).
  std::string inputNameForLog;
  std::string outputNameForLog;
  std::string setupOptionNameForLog;
  ConversionTable start;  // the table as the reset and /S left it; the table file starts from it
};

// Where a conversion reports while it works. Each sink gets every piece at once, in order.
struct ConversionSinks {
  MessageSink& console;   // standard output
  MessageSink& warnings;  // standard error, one line each
};

// How a conversion that did not finish ended: what the console shows, in order, a line for
// standard error, and the exit status (1 for every fault).
struct Fault {
  int status = 1;
  std::vector<Message> console;
  std::optional<Message> diagnostic;
};

// A value or the fault that took its place.
template <typename Value>
class Result {
 public:
  Result(Value value) : outcome_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Fault fault) : outcome_(std::move(fault)) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return std::holds_alternative<Value>(outcome_); }
  Value& operator*() { return std::get<Value>(outcome_); }
  Value* operator->() { return &std::get<Value>(outcome_); }
  const Fault& fault() const { return std::get<Fault>(outcome_); }

 private:
  std::variant<Value, Fault> outcome_;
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
  // `files`; one that cannot be used is left out with a warning). Called once; the song read by
  // begin() is let go before the MIDI file is rendered. With `report` the conversion also fills it
  // in (conversion_report.h); the outputs are the same with it and without.
  Result<ConvertedFiles> finish(FileReader& files, const ConversionSinks& sinks, LogSink& log,
                                ConversionReport* report = nullptr);

 private:
  struct State;
  explicit Conversion(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// begin() and finish() at once.
Result<ConvertedFiles> convertSong(const ConversionRequest& request, FileReader& files,
                                   const ConversionSinks& sinks, LogSink& log,
                                   ConversionReport* report = nullptr);

}  // namespace tonex
