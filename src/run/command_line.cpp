#include "run/command_line.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ascii_case.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"
#include "table/conversion_table.h"

namespace tonex {
namespace {

constexpr std::uint16_t kSecondPortShift = 16;
constexpr int kFirstCard = 1;
constexpr int kLastCard = 99;
constexpr int kPortChannels = 16;

void upperCaseInPlace(char* text) {
  for (; *text != '\0'; ++text) {
    *text = toUpperAscii(*text);
  }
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

// A file name given with /F, /I or /T: the text after the letter; empty is a fault.
std::string requiredName(std::string_view text, TextId missingMessage) {
  if (text.empty()) fail(asLine(missingMessage));
  return std::string(text);
}

// An argument that begins with "/" is an absolute path, not an option, when it holds a further "/"
// and the text before that names an existing directory (found without regard to case, as every name
// is): /HOME/ME/SONG and /TMP/X are names, /F/ABS/TABLE is /F with /ABS/TABLE (there is no folder
// /F) and /TMP stays /T with MP. An option written with "-" is never a path.
bool isAbsolutePath(std::string_view argument) {
  if (argument.empty() || argument[0] != '/') return false;
  std::size_t slash = argument.find('/', 1);
  if (slash == std::string_view::npos) return false;
  return findDirectory(slash == 1 ? std::string_view("/") : argument.substr(0, slash));
}

// `given` is the argument as the user wrote it, for the warning about a letter that is passed over.
void takeOption(RunState& state, std::string_view argument, std::string_view given) {
  RunOptions& options = state.options;
  char letter = argument[1];
  std::string_view rest = argument.substr(2);
  switch (letter) {
    case '3':
    case '5':
    case '6':
      options.targetModule = letter == '3'   ? TargetModule::kCm300
                             : letter == '5' ? TargetModule::kCm500
                                             : TargetModule::kCm300WithCm32p;
      break;
    case 'E':
      options.targetModule = TargetModule::kNotCm64;
      break;
    case 'C': {
      int card = cardNumberOf(rest);
      if (card < kFirstCard || card > kLastCard) fail(TextId::kBadCardNumber);
      options.cardNumber = static_cast<std::int16_t>(card);
      break;
    }
    case 'F':
      state.names.tableFileName = requiredName(rest, TextId::kNoTableFileName);
      break;
    case 'I':
      state.names.partFileName = requiredName(rest, TextId::kNoPartFileName);
      break;
    case 'T':
      state.names.setupFileName = requiredName(rest, TextId::kNoSetupFileName);
      break;
    case 'P':
      options.panMode = !rest.empty() && rest[0] == '2' ? PanMode::kAllChannels : PanMode::kPass;
      break;
    case 'R':
      options.tableChannelShift = kSecondPortShift;
      break;
    case 'S':
      // Set, not exchanged: giving /S twice is the same as once.
      for (int channel = 1; channel <= kPortChannels; ++channel) {
        state.table.channelMap[channel] = static_cast<std::uint8_t>(channel + kPortChannels);
        state.table.channelMap[channel + kPortChannels] = static_cast<std::uint8_t>(channel);
      }
      break;
    case 'H':
    case '?':
      throw ProgramExit(0, {usageText()});
    default:
      // Unknown letters are passed over, with a word on standard error.
      state.console.warn(message(TextId::kOptionPassedOver, asName(std::string(given))));
      break;
  }
}

// The long options, compared after upper-casing (so --yes and --YES are the same). Each one acts on
// its own and changes nothing about the meaning of any other argument.
enum class LongOption { Help, Version, Yes, Smf, Recover };

struct LongOptionName {
  std::string_view name;
  LongOption option;
};

constexpr LongOptionName kLongOptions[] = {
    {"--HELP", LongOption::Help},
    {"--VERSION", LongOption::Version},
    {"--YES", LongOption::Yes},
    {"--SMF", LongOption::Smf},
    // The folder to recover follows as the first file name.
    {"--RECOVER", LongOption::Recover},
};

// Carries out `argument` when it is a long option and says whether it was one.
bool takeLongOption(RunState& state, std::string_view argument) {
  for (const LongOptionName& known : kLongOptions) {
    if (argument != known.name) continue;
    switch (known.option) {
      case LongOption::Help:
        throw ProgramExit(0, {usageText(), message(TextId::kHelpOptions)});
      case LongOption::Version:
        throw ProgramExit(0, {message(TextId::kVersion)});
      case LongOption::Yes:
        state.options.answerYes = 1;
        break;
      case LongOption::Smf:
        state.options.writeSmf = 1;
        break;
      case LongOption::Recover:  // the folder is the first file name
        state.options.recover = 1;
        break;
    }
    return true;
  }
  return false;
}

}  // namespace

void resetRunState(RunState& state) {
  state.options = RunOptions{};
  resetConversionTable(state.table);
  state.names = FileNames{};
}

void parseCommandLine(RunState& state, int argc, char** argv) {
  if (argc < 2) throw ProgramExit(0, {usageText()});
  state.options.panMode = PanMode::kSetupChannels;
  bool optionsEnded = false;
  int fileNameCount = 0;
  for (int index = 1; index < argc; ++index) {
    const std::string given(argv[index]);
    upperCaseInPlace(argv[index]);
    std::string_view argument(argv[index]);
    if (!optionsEnded) {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (takeLongOption(state, argument)) continue;
      if (argument.starts_with("--")) failOnStandardError(message(TextId::kUnknownLongOption, asName(given)));
      if (!argument.empty() && (argument[0] == '/' || argument[0] == '-') && !isAbsolutePath(argument)) {
        if (argument.size() >= 2) takeOption(state, argument, given);
        continue;
      }
    }
    // An empty argument is a file name too: it takes its place in the order, and an empty input or
    // output name then means the same as none.
    if (fileNameCount++ == 0) {
      state.names.inputName = std::string(argument);
    } else {
      state.names.outputName = std::string(argument);
    }
  }
  if (fileNameCount > 2) {
    state.console.warn(message(TextId::kOutputNameReplaced, asName(state.names.outputName)));
  }
}

Message usageText() { return asLine(TextId::kUsage); }

}  // namespace tonex
