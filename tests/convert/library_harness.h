// The conversion library called in-process: files in a MemoryFileReader, console, warnings and
// LOG collected in memory, the outcome shown as the program would show it under the C locale.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "base/text_sinks.h"
#include "convert/conversion.h"
#include "support/fixture.h"
#include "text/message_renderer.h"

namespace tonex::testing {

class Library {
 public:
  // A run as the command line starts it: no options, the song SONG.RCP converted into OUT.RCP.
  Library() {
    request.names.programDirectory = "/PROG/";
    setNames("SONG.RCP", "OUT.RCP");
  }

  // The input and output names (and the LOG's, as under the C locale: the same bytes).
  void setNames(const std::string& input, const std::string& output) {
    request.names.inputName = input;
    request.names.outputName = output;
  }
  void setSetupOption(const std::string& given, const std::string& asSetupName) {
    request.names.setupFileName = given;
    request.setupOptionNameForLog = asSetupName;
  }

  Result<ConvertedFiles> run() {
    console = {};
    warnings = {};
    log = {};
    return convertSong(request, files, {console, warnings}, log);
  }

  // The console of the run as standard output shows it; a fault's messages after it.
  std::string consoleText(const Result<ConvertedFiles>& result) const {
    const MessageRenderer renderer;
    std::string out;
    for (const Message& shown : console.messages()) out += renderer.forConsole(shown);
    if (!result) {
      for (const Message& shown : result.fault().console) out += renderer.forConsole(shown);
    }
    return out;
  }
  std::string warningText() const {
    const MessageRenderer renderer;
    std::string err;
    for (const Message& shown : warnings.messages()) err += renderer.forStandardError(shown);
    return err;
  }
  std::string logText() const { return fixture::crlf(log.text()); }

  ConversionRequest request;
  MemoryFileReader files;
  MessageList console;
  MessageList warnings;
  LogText log;
};

// The bundled example's folder, and one of its files whole.
inline const std::filesystem::path kExamples =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";

inline std::string exampleFile(const char* name) {
  std::ifstream file(kExamples / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace tonex::testing
