// Fuzzes a whole run in-process, through the same entry as the program: the options, the song, the
// CM6 setup, the table and the part data all come from one input (layout in fuzz_input.h).
//
// The harness writes IN.RCP, S.CM6, T.TBL and P.PRT (each only when its piece is present) into its
// private directory and runs "tonex OPTIONS IN OUT". Every option word is kept as an option (a word
// without a leading '/' or '-' gets a '/'; "--" is dropped), and a name given to /F, /I or /T that
// could leave the directory is replaced by the harness's own file, so an input only ever reads the
// files it brought. The output OUT.RCP does not exist beforehand, so no question is asked, except
// that the word @OVERWRITE among the options makes the harness write the song there first as well
// and answer the overwrite question Y, and @LOGONLY gives no output name and answers the LOG-only
// question Y.
// A Fault is a normal end of a run; crashes, sanitizer reports, leaks and hangs are findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "fuzz_input.h"
#include "fuzz_workspace.h"
#include "platform/console.h"
#include "run/run_driver.h"

namespace {

using tonex::fuzz::FuzzWorkspace;

constexpr std::string_view kLogOnlyWord = "@LOGONLY";
constexpr std::string_view kOverwriteWord = "@OVERWRITE";

// The file the harness writes for an option letter that names one, or nullptr.
const char* harnessFileOf(char letter) {
  switch (letter) {
    case 'F':
    case 'f':
      return "T";
    case 'I':
    case 'i':
      return "P";
    case 'T':
    case 't':
      return "S";
    default:
      return nullptr;
  }
}

// An option word as the harness passes it on.
std::string asOption(std::string word) {
  std::erase(word, '\0');  // an argument ends at its first zero byte anyway
  if (word.empty() || (word[0] != '/' && word[0] != '-')) word.insert(0, 1, '/');
  const char* own = word.size() > 1 ? harnessFileOf(word[1]) : nullptr;
  if (own != nullptr && word.size() > 2 && word.find_first_of("/\\:", 2) != std::string::npos) {
    word = word.substr(0, 2) + own;
  }
  return word;
}

FuzzWorkspace& workspace() {
  static FuzzWorkspace shared;  // removed with its directory when the process exits
  return shared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  workspace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace& space = workspace();
  space.enter();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  tonex::fuzz::Pieces pieces = tonex::fuzz::splitPieces(input);

  static constexpr const char* kFileNames[] = {nullptr, "IN.RCP", "S.CM6", "T.TBL", "P.PRT"};
  for (std::size_t index = tonex::fuzz::kSong; index < tonex::fuzz::kPieceCount; ++index) {
    if (pieces[index]) space.write(kFileNames[index], *pieces[index]);
  }

  std::vector<std::string> arguments{"tonex"};
  bool logOnly = false;
  bool overwrite = false;
  for (std::string& word : tonex::fuzz::splitWords(pieces[tonex::fuzz::kOptions].value_or(""))) {
    if (word == kLogOnlyWord) {
      logOnly = true;
    } else if (word == kOverwriteWord) {
      overwrite = true;
    } else if (word != "--") {
      arguments.push_back(asOption(std::move(word)));
    }
  }
  arguments.emplace_back("IN");
  if (!logOnly) arguments.emplace_back("OUT");
  if (overwrite && !logOnly) space.write("OUT.RCP", pieces[tonex::fuzz::kSong].value_or(""));
  FuzzWorkspace::setStandardInput(logOnly || overwrite ? "Y" : "");

  {
    tonex::Console console(space.nullFd(),
                           tonex::ConsoleForm{tonex::ConsoleLanguage::Original, "UTF-8", false});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const tonex::Result<tonex::Done> ran =
        tonex::runProgram(console, static_cast<int>(arguments.size()), argv.data());
    if (!ran) {
      for (const tonex::Message& shown : ran.fault().console) console.write(shown);
    }
  }
  space.leaveAndClear();
  return 0;
}
