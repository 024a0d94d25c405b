// The command line read into a typed invocation: the one reading of a run's arguments, for every
// shell. The reading is pure: the only question it asks of the disk, whether a text names an existing
// directory, goes to the caller's probe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "base/file_names.h"
#include "base/message.h"
#include "base/run_options.h"

namespace tonex {

// Answers whether `name` (as the program holds names: upper-cased, DOS-style) names an existing
// directory, found without regard to case.
class DirectoryProbe {
 public:
  virtual ~DirectoryProbe() = default;
  virtual bool isDirectory(std::string_view name) = 0;
};

// What the arguments ask for.
struct Invocation {
  RunOptions options;
  // The input and output names (upper-cased, as given; the output empty: only the LOG is made) and
  // /F, /I and /T as given. The other names are settled by the run (convert/run.h).
  FileNames names;
  // The standard-error lines of the reading, in order: options passed over, a third file name.
  std::vector<Message> warnings;
  // What the run shows in place of converting, after the warnings: the usage text (no arguments, /H,
  // /?), --help and --version (status 0), an unknown long option or a faulty /C, /F, /I or /T
  // (status 1). Empty: the run goes on.
  std::optional<Fault> end;
  // --recover: the input name is a folder whose killed runs' writing the shell finishes; nothing is
  // converted.
  bool recover = false;
};

// Reads `args` (the arguments after the program's own path) in order, each upper-cased (bytes a..z):
//   "/x" or "-x": option letter x (3 5 6 E C F I T P R S H ?); any other letter is passed over with
//                 a warning, an option of a single character without one.
//   "/DIR/...":   a file name when DIR is an existing directory (the probe), whatever its second
//                 letter; "-x" always stays an option.
//   otherwise:    a file name; the first is the input, every later one replaces the output (a third
//                 or later one with a warning naming the output name that is used).
//   "--":         every later argument is a file name.
//   "--help", "--version": their texts; "--yes": answerYes; "--smf": writeSmf; "--recover": recover
//                 (without a file name, a diagnostic and status 1); any other "--word" ends the run
//                 with a diagnostic on standard error.
// The reading stops at the first argument that sets `end`.
Invocation parseArguments(const std::vector<std::string>& args, DirectoryProbe& probe);

// The usage text written as a line (followed by one more line end).
Message usageText();

}  // namespace tonex
