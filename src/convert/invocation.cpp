#include "convert/invocation.h"

#include <cstddef>
#include <cstdint>

#include "base/ascii_case.h"
#include "base/channel.h"
#include "base/file_name.h"
#include "base/format.h"
#include "base/texts.h"
#include "base/version.h"

namespace tonex {
namespace {

constexpr auto kSecondPortShift = static_cast<std::uint16_t>(kPortChannels);
constexpr int kFirstCard = 1;
constexpr int kLastCard = 99;

std::string upperCased(std::string_view text, NameCharacters characters) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t length = characters == NameCharacters::kShiftJis ? nameCharacterLength(out, i) : 1;
    if (length == 1) out[i] = toUpperAscii(out[i]);
    i += length;
  }
  return out;
}

// The text after /C read as a 16-bit decimal (an optional sign, then digits up to the first other
// character; no digits give 0), reduced to its low 8 bits. The reading wraps modulo 65536 as a 16-bit
// integer would, so a number of any length has a defined value.
int cardNumberOf(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = (value * 10 + static_cast<std::uint32_t>(text[i] - '0')) & 0xFFFFu;
  }
  if (negative) value = (0x10000u - value) & 0xFFFFu;
  return static_cast<int>(value & 0xFFu);
}

Fault shown(int status, std::vector<Message> console) { return Fault{status, std::move(console), {}}; }

// An argument that begins with "/" is an absolute path, not an option, when it holds a further "/"
// and the text before that names an existing directory (found without regard to case, as every name
// is): /HOME/ME/SONG and /TMP/X are names, /F/ABS/TABLE is /F with /ABS/TABLE (there is no folder
// /F) and /TMP stays /T with MP. An option written with "-" is never a path.
bool isAbsolutePath(std::string_view argument, DirectoryProbe& probe) {
  if (argument.empty() || argument[0] != '/') return false;
  std::size_t slash = argument.find('/', 1);
  if (slash == std::string_view::npos) return false;
  return probe.isDirectory(slash == 1 ? std::string_view("/") : argument.substr(0, slash));
}

// A file name given with /F, /I or /T: the text after the letter; empty is a fault.
bool takeName(Invocation& run, std::string& name, std::string_view text, TextId missingMessage) {
  if (text.empty()) {
    run.end = shown(1, {asLine(missingMessage)});
    return false;
  }
  name = std::string(text);
  return true;
}

// Takes the option `argument` (upper-cased; `given` as the user wrote it, for the warning about a
// letter that is passed over). False when it ends the reading.
bool takeOption(Invocation& run, std::string_view argument, const std::string& given) {
  RunOptions& options = run.options;
  char letter = argument[1];
  std::string_view rest = argument.substr(2);
  switch (letter) {
    case '3':
      options.targetModule = TargetModule::kCm300;
      return true;
    case '5':
      options.targetModule = TargetModule::kCm500;
      return true;
    case '6':
      options.targetModule = TargetModule::kCm300WithCm32p;
      return true;
    case 'E':
      options.targetModule = TargetModule::kNotCm64;
      return true;
    case 'C': {
      int card = cardNumberOf(rest);
      if (card < kFirstCard || card > kLastCard) {
        run.end = shown(1, {message(TextId::kBadCardNumber)});
        return false;
      }
      options.cardNumber = static_cast<std::int16_t>(card);
      return true;
    }
    case 'F':
      return takeName(run, run.names.tableFileName, rest, TextId::kNoTableFileName);
    case 'I':
      return takeName(run, run.names.partFileName, rest, TextId::kNoPartFileName);
    case 'T':
      return takeName(run, run.names.setupFileName, rest, TextId::kNoSetupFileName);
    case 'P':
      options.panMode = !rest.empty() && rest[0] == '2' ? PanMode::kAllChannels : PanMode::kPass;
      return true;
    case 'R':
      options.tableChannelShift = kSecondPortShift;
      return true;
    case 'S':
      options.swapPorts = 1;  // set, not exchanged: giving /S twice is the same as once
      return true;
    case 'H':
    case '?':
      run.end = shown(0, {usageText()});
      return false;
    default:
      run.warnings.push_back(message(TextId::kOptionPassedOver, asName(given)));
      return true;
  }
}

// The long options, compared after upper-casing (so --yes and --YES are the same). Each one acts on
// its own and changes nothing about the meaning of any other argument. False when `argument` is none
// of them.
bool takeLongOption(Invocation& run, std::string_view argument) {
  if (argument == "--HELP") {
    run.end = shown(0, {usageText(), message(TextId::kHelpOptions)});
  } else if (argument == "--VERSION") {
    run.end = shown(0, {message(TextId::kVersion, LocaleText{kProgramVersion})});
  } else if (argument == "--YES") {
    run.options.answerYes = 1;
  } else if (argument == "--SMF") {
    run.options.writeSmf = 1;
  } else if (argument == "--RECOVER") {  // the folder follows as the first file name
    run.recover = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Invocation parseArguments(const std::vector<std::string>& args, DirectoryProbe& probe,
                          NameCharacters characters) {
  Invocation run;
  if (args.empty()) {
    run.end = shown(0, {usageText()});
    return run;
  }
  bool optionsEnded = false;
  int fileNameCount = 0;
  for (const std::string& given : args) {
    const std::string argument = upperCased(given, characters);
    if (!optionsEnded) {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (takeLongOption(run, argument)) {
        if (run.end) return run;
        continue;
      }
      if (argument.starts_with("--")) {
        run.end = Fault{1, {}, message(TextId::kUnknownLongOption, asName(given))};
        return run;
      }
      if (!argument.empty() && (argument[0] == '/' || argument[0] == '-') &&
          !isAbsolutePath(argument, probe)) {
        if (argument[0] == '/' && argument.size() >= 2 && probe.existsAsTyped(given)) {
          run.warnings.push_back(
              message(TextId::kReadAsOption, asName(given), argument[1], asName(given), asName(given)));
        }
        if (argument.size() >= 2 && !takeOption(run, argument, given)) return run;
        continue;
      }
    }
    // An empty argument is a file name too: it takes its place in the order, and an empty input or
    // output name then means the same as none.
    const bool input = fileNameCount++ == 0;
    (input ? run.names.inputName : run.names.outputName) = argument;
    (input ? run.inputAsTyped : run.outputAsTyped) = given;
  }
  if (fileNameCount > 2) {
    run.warnings.push_back(message(TextId::kOutputNameReplaced, asName(run.names.outputName)));
  }
  if (run.recover && run.names.inputName.empty()) {
    run.end = Fault{1, {}, message(TextId::kRecoverWithoutFolder)};
  }
  return run;
}

Message usageText() { return asLine(TextId::kUsage); }

}  // namespace tonex
