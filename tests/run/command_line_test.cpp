#include "run/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/console.h"
#include "run/run_state.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

struct Parsed {
  std::unique_ptr<RunState> state;
  std::optional<ProgramExit> end;  // set when the parse ended the run
};

// Runs the reset and the parse on `args` (the arguments after the program's own path), as the
// program gets them: a mutable argument vector.
Parsed parse(Console& console, std::vector<std::string> args) {
  // The path goes in before the pointers are taken: an insertion afterwards could move the strings
  // and leave argv pointing at freed memory.
  args.insert(args.begin(), "tonex");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The closing null pointer follows the C convention for argv and is not counted, since the count
  // passed below is args.size().
  argv.push_back(nullptr);
  Parsed parsed{std::make_unique<RunState>(console), std::nullopt};
  resetRunState(*parsed.state);
  try {
    parseCommandLine(*parsed.state, static_cast<int>(args.size()), argv.data());
  } catch (const ProgramExit& end) {
    // What the arguments before this one had set stays in parsed.state, so a test can check it
    // together with the exit.
    parsed.end = end;
  }
  return parsed;
}

// Everything the parse sets, except the channel map, in one line.
std::string summary(const RunState& state) {
  const RunOptions& o = state.options;
  const FileNames& n = state.names;
  std::ostringstream out;
  out << "shift=" << o.tableChannelShift << " card=" << o.cardNumber << " pan=" << static_cast<int>(o.panMode)
      << " notCm64=" << int{o.targetModule == TargetModule::kNotCm64}
      << " target=" << static_cast<int>(o.targetModule) << " in=" << n.inputName << " out=" << n.outputName
      << " table=" << n.tableFileName << " part=" << n.partFileName << " setup=" << n.setupFileName
      << " smf=" << int{o.writeSmf};
  return out.str();
}

// The summary after a parse that changed only `changes` ("key=value" fields of the summary).
std::string expect(const std::string& changes) {
  // The keys and their order must match what summary prints, since the two texts are compared
  // whole. Pan mode is the one number that does not start at 0.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"shift", "0"}, {"card", "0"}, {"pan", "1"}, {"notCm64", "0"}, {"target", "0"}, {"in", ""},
      {"out", ""},    {"table", ""}, {"part", ""}, {"setup", ""},    {"smf", "0"}};
  // Fields are split at white space, so an expected value cannot contain a space.
  std::istringstream changed(changes);
  std::string field;
  while (changed >> field) {
    std::size_t equals = field.find('=');
    bool known = false;
    for (auto& [key, value] : fields) {
      if (key == field.substr(0, equals)) {
        value = field.substr(equals + 1);
        known = true;
      }
    }
    // Without this a misspelt key would silently drop out of the expectation.
    if (!known) ADD_FAILURE() << "no such field: " << field;
  }
  std::string out;
  for (const auto& [key, value] : fields) out += (out.empty() ? "" : " ") + key + "=" + value;
  return out;
}

class CommandLine : public ::testing::Test {
 protected:
  Console console{STDOUT_FILENO};
};

struct SettingsCase {
  std::vector<std::string> args;
  std::string changes;  // the summary fields that differ from the defaults
};

const SettingsCase kSettingsCases[] = {
    {{"SONG"}, "in=SONG"},
    {{"song.rcp"}, "in=SONG.RCP"},
    {{"SONG", "OUT"}, "in=SONG out=OUT"},
    {{"A", "B", "C"}, "in=A out=C"},
    {{"/OUT", "SONG"}, "in=SONG"},  // /O is no option: passed over, not a file name
    // Card numbers: a 16-bit decimal reduced to its low 8 bits.
    {{"/C5", "SONG"}, "card=5 in=SONG"},
    {{"/C05", "SONG"}, "card=5 in=SONG"},
    {{"/C+7", "SONG"}, "card=7 in=SONG"},
    {{"/C99X", "SONG"}, "card=99 in=SONG"},
    {{"/C257", "SONG"}, "card=1 in=SONG"},
    {{"/C300", "SONG"}, "card=44 in=SONG"},
    {{"/C65537", "SONG"}, "card=1 in=SONG"},
    {{"/C-65535", "SONG"}, "card=1 in=SONG"},
    {{"/C100000000000000000000000000042", "SONG"}, "card=42 in=SONG"},
    {{"-c12", "/C3"}, "card=3"},
    // Pan modes.
    {{"/P"}, "pan=0"},
    {{"/P2"}, "pan=2"},
    {{"/PX"}, "pan=0"},
    {{"-p22"}, "pan=2"},
    {{"/P2", "/P"}, "pan=0"},
    // Target modules: the last of /3 /5 /6 /E decides.
    {{"/5"}, "target=1"},
    {{"/6"}, "target=2"},
    {{"/E"}, "notCm64=1 target=3"},
    {{"/E", "/5"}, "target=1"},
    {{"/5", "/E"}, "notCm64=1 target=3"},
    {{"-e", "/3"}, "target=0"},
    {{"/R"}, "shift=16"},
    // Names after /F /I /T, upper-cased.
    {{"/Fcard"}, "table=CARD"},
    {{"-ftab\\x.tbl"}, "table=TAB\\X.TBL"},
    {{"/Ipart", "/Tsetup.cm6"}, "part=PART setup=SETUP.CM6"},
    {{"/Fa", "/Fb"}, "table=B"},
    // Passed over without a message.
    {{"/X", "/4", "/", "-", "/SP", "SONG"}, "in=SONG"},
    // An argument beginning with "/" is a path when the text before its next "/" is a directory
    // (found without regard to case); otherwise it is the option of its second letter.
    {{"/tmp/song", "/Tmp/out"}, "in=/TMP/SONG out=/TMP/OUT"},
    {{"//tmp/song"}, "in=//TMP/SONG"},
    {{"/F/abs/table", "/Ttmp"}, "table=/ABS/TABLE setup=TMP"},
    {{"/Tmp", "/Ftmp/x"}, "table=TMP/X setup=MP"},
    {{"-tmp/x", "-Fdemo"}, "table=DEMO setup=MP/X"},
    {{"/tmp/", "/Tmp/"}, "in=/TMP/ out=/TMP/"},
    // After "--" every argument is a file name, upper-cased too.
    {{"--", "/abs/path/song"}, "in=/ABS/PATH/SONG"},
    {{"/P", "--", "-e", "--"}, "pan=0 in=-E out=--"},
    {{"--", "--help"}, "in=--HELP"},
    // --smf changes no other argument's meaning; after "--" it is a file name.
    {{"SONG", "--smf", "OUT"}, "smf=1 in=SONG out=OUT"},
    {{"--", "--smf"}, "in=--SMF"},
    // An empty argument is a file name that is empty.
    {{"", "OUT"}, "out=OUT"},
    {{"SONG", ""}, "in=SONG"},
};

TEST_F(CommandLine, SettingsFollowTheArguments) {
  for (const SettingsCase& c : kSettingsCases) {
    std::string label = ::testing::PrintToString(c.args);
    Parsed parsed = parse(console, c.args);
    ASSERT_FALSE(parsed.end.has_value()) << label << " ended: " << fixture::consoleText(*parsed.end);
    EXPECT_EQ(summary(*parsed.state), expect(c.changes)) << label;
  }
}

TEST_F(CommandLine, OnlyLettersAToZAreUpperCased) {
  // Bytes above 0x7F and the second byte of a double-byte character get no special treatment.
  Parsed parsed = parse(console, {"\x83\x61z\xE0\xFF\x82\xA0.rcp"});
  ASSERT_FALSE(parsed.end.has_value());
  // The 0x61 after 0x83 is the letter a and becomes 0x41, even as the second byte of a character;
  // the bytes above 0x7F stay as they are.
  EXPECT_EQ(parsed.state->names.inputName, "\x83\x41Z\xE0\xFF\x82\xA0.RCP");
}

TEST_F(CommandLine, LongNamesAreKeptWhole) {
  std::string longName(5000, 'a');
  Parsed parsed =
      parse(console, {longName, "/F" + longName, std::string(300, '/'), "/C" + std::string(4000, '9')});
  ASSERT_TRUE(parsed.end.has_value());  // 999...9 is 65535 in 16 bits: low 8 bits 255
  EXPECT_EQ(fixture::consoleText(*parsed.end), std::string(texts::kBadCardNumber));
  EXPECT_EQ(parsed.state->names.inputName, std::string(5000, 'A'));
  EXPECT_EQ(parsed.state->names.tableFileName, std::string(5000, 'A'));
}

TEST_F(CommandLine, SwapSetsThePortsOnce) {
  for (int times : {1, 2}) {
    // Exchanging the ports anew for each /S would restore the original map on the second one; the
    // entries must come out the same as for a single /S.
    std::vector<std::string> args(static_cast<std::size_t>(times), "/S");
    Parsed parsed = parse(console, args);
    ASSERT_FALSE(parsed.end.has_value());
    const auto& map = parsed.state->table.channelMap;
    EXPECT_EQ(map[0], 0) << times;
    for (int j = 1; j <= 16; ++j) {
      EXPECT_EQ(map[j], j + 16) << "entry " << j << ", /S given " << times << " times";
      EXPECT_EQ(map[j + 16], j) << "entry " << j + 16 << ", /S given " << times << " times";
    }
  }
  Parsed none = parse(console, {"SONG"});
  // Without /S the map is the identity over its entries 0 to 32.
  for (int j = 0; j <= 32; ++j) EXPECT_EQ(none.state->table.channelMap[j], j);
}

struct EndCase {
  std::vector<std::string> args;
  int status;
  std::string message;
};

TEST_F(CommandLine, FaultsAndTheUsageTextEndTheRunInArgumentOrder) {
  const std::string usage = asLine(texts::kUsage);
  const std::string card(texts::kBadCardNumber);
  const EndCase cases[] = {
      {{}, 0, usage},
      {{"/H"}, 0, usage},
      {{"/h"}, 0, usage},
      {{"-?"}, 0, usage},
      {{"--help"}, 0, usage + std::string(texts::kHelpOptions)},
      {{"--HELP"}, 0, usage + std::string(texts::kHelpOptions)},
      {{"SONG", "OUT", "/H", "/C0"}, 0, usage},
      {{"/HELP"}, 0, usage},
      {{"/C"}, 1, card},
      {{"/C0"}, 1, card},
      {{"/C100"}, 1, card},
      {{"/C-1"}, 1, card},
      {{"/CX5"}, 1, card},
      {{"/C256"}, 1, card},
      {{"/C999999999999999999999999999999"}, 1, card},
      {{"/F"}, 1, asLine(texts::kNoTableFileName)},
      {{"-f"}, 1, asLine(texts::kNoTableFileName)},
      {{"/I"}, 1, asLine(texts::kNoPartFileName)},
      {{"/T"}, 1, asLine(texts::kNoSetupFileName)},
      {{"/F", "/H"}, 1, asLine(texts::kNoTableFileName)},
      {{"/H", "/F"}, 0, usage},
      // An unknown long option is a fault with nothing on the console (its line is on standard error).
      {{"--smff"}, 1, ""},
      {{"SONG", "--quiet", "/H"}, 1, ""},
      {{"/H", "--quiet"}, 0, usage},
      {{"/F", "--quiet"}, 1, asLine(texts::kNoTableFileName)},
      {{"SONG", "/I", "/C0"}, 1, asLine(texts::kNoPartFileName)},
      {{"/C0", "/I"}, 1, card},
  };
  for (const EndCase& c : cases) {
    std::string label = ::testing::PrintToString(c.args);
    Parsed parsed = parse(console, c.args);
    ASSERT_TRUE(parsed.end.has_value()) << label;
    EXPECT_EQ(parsed.end->status(), c.status) << label;
    EXPECT_EQ(fixture::consoleText(*parsed.end), c.message) << label;
  }
}

TEST_F(CommandLine, ResetClearsEveryPieceOfRunState) {
  RunState state(console);
  state.options.cardNumber = 5;
  state.table.channelMap[4] = 9;
  state.table.programMap[2][7].mapped = 1;
  state.table.panChannels[6] = 1;
  state.names.inputName = "X";
  state.names.programDirectory = "/P/";
  resetRunState(state);
  EXPECT_EQ(state.options.cardNumber, 0);
  EXPECT_EQ(state.table.channelMap[4], 4);
  EXPECT_EQ(state.table.programMap[2][7].mapped, 0);
  EXPECT_EQ(state.table.panChannels[6], 0);
  EXPECT_TRUE(state.names.inputName.empty());
  EXPECT_TRUE(state.names.programDirectory.empty());
}

}  // namespace
}  // namespace tonex
