#include "convert/invocation.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "text/message_renderer.h"

namespace tonex {
namespace {

// A disk whose only directories are / and /TMP, as the program holds names (upper-cased).
class TwoDirectories final : public DirectoryProbe {
 public:
  bool isDirectory(std::string_view name) override { return name == "/" || name == "/TMP"; }
};

Invocation parse(const std::vector<std::string>& args) {
  TwoDirectories probe;
  return parseArguments(args, probe);
}

// What the run shows in place of converting, on standard output under the C locale.
std::string shownText(const Fault& end) {
  const MessageRenderer renderer;
  std::string out;
  for (const Message& shown : end.console) out += renderer.forConsole(shown);
  return out;
}

std::string warningText(const Invocation& run) {
  const MessageRenderer renderer;
  std::string err;
  for (const Message& shown : run.warnings) err += renderer.forStandardError(shown);
  return err;
}

// Everything the reading sets, in one line.
std::string summary(const Invocation& run) {
  const RunOptions& o = run.options;
  const FileNames& n = run.names;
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
  std::vector<std::pair<std::string, std::string>> fields = {
      {"shift", "0"}, {"card", "0"}, {"pan", "1"}, {"notCm64", "0"}, {"target", "0"}, {"in", ""},
      {"out", ""},    {"table", ""}, {"part", ""}, {"setup", ""},    {"smf", "0"}};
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
    if (!known) ADD_FAILURE() << "no such field: " << field;
  }
  std::string out;
  for (const auto& [key, value] : fields) out += (out.empty() ? "" : " ") + key + "=" + value;
  return out;
}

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

TEST(Invocation, SettingsFollowTheArguments) {
  for (const SettingsCase& c : kSettingsCases) {
    std::string label = ::testing::PrintToString(c.args);
    const Invocation parsed = parse(c.args);
    ASSERT_FALSE(parsed.end.has_value()) << label << " ended: " << shownText(*parsed.end);
    EXPECT_EQ(summary(parsed), expect(c.changes)) << label;
  }
}

TEST(Invocation, OnlyLettersAToZAreUpperCased) {
  // Bytes above 0x7F and the second byte of a double-byte character get no special treatment.
  const Invocation parsed = parse({"\x83\x61z\xE0\xFF\x82\xA0.rcp"});
  ASSERT_FALSE(parsed.end.has_value());
  EXPECT_EQ(parsed.names.inputName, "\x83\x41Z\xE0\xFF\x82\xA0.RCP");
}

TEST(Invocation, LongNamesAreKeptWhole) {
  std::string longName(5000, 'a');
  const Invocation parsed =
      parse({longName, "/F" + longName, std::string(300, '/'), "/C" + std::string(4000, '9')});
  ASSERT_TRUE(parsed.end.has_value());  // 999...9 is 65535 in 16 bits: low 8 bits 255
  EXPECT_EQ(shownText(*parsed.end), std::string(texts::kBadCardNumber));
  EXPECT_EQ(parsed.names.inputName, std::string(5000, 'A'));
  EXPECT_EQ(parsed.names.tableFileName, std::string(5000, 'A'));
}

TEST(Invocation, SwapIsAnOptionOfTheRun) {
  EXPECT_EQ(parse({"/S", "/s"}).options.swapPorts, 1);
  EXPECT_EQ(parse({"SONG"}).options.swapPorts, 0);
}

struct EndCase {
  std::vector<std::string> args;
  int status;
  std::string message;
};

TEST(Invocation, FaultsAndTheUsageTextEndTheRunInArgumentOrder) {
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
      // --recover needs its folder (the line saying so is on standard error).
      {{"--recover"}, 1, ""},
  };
  for (const EndCase& c : cases) {
    std::string label = ::testing::PrintToString(c.args);
    const Invocation parsed = parse(c.args);
    ASSERT_TRUE(parsed.end.has_value()) << label;
    EXPECT_EQ(parsed.end->status, c.status) << label;
    EXPECT_EQ(shownText(*parsed.end), c.message) << label;
  }
}

// --recover takes the first file name as its folder and converts nothing; after "--" it is a name.
TEST(Invocation, RecoverTakesItsFolderAsTheFirstFileName) {
  const Invocation recover = parse({"--recover", "songs/"});
  EXPECT_TRUE(recover.recover);
  EXPECT_FALSE(recover.end.has_value());
  EXPECT_EQ(recover.names.inputName, "SONGS/");
  const Invocation named = parse({"--", "--recover"});
  EXPECT_FALSE(named.recover);
  EXPECT_EQ(named.names.inputName, "--RECOVER");
}

// The warnings come in argument order, and a third file name is named only once the reading is done.
TEST(Invocation, WarningsComeInOrder) {
  const Invocation run = parse({"/X", "A", "-q", "B", "C"});
  EXPECT_FALSE(run.end.has_value());
  auto line = [](std::string_view text, const char* name) {
    return "tonex: " + formatText(text, name) + "\n";
  };
  EXPECT_EQ(warningText(run), line(texts::kOptionPassedOver, "/X") + line(texts::kOptionPassedOver, "-q") +
                                  line(texts::kOutputNameReplaced, "C"));
  const Invocation ended = parse({"/X", "A", "B", "C", "/C0"});
  EXPECT_EQ(warningText(ended), line(texts::kOptionPassedOver, "/X"));
  ASSERT_TRUE(ended.end.has_value());
  const Invocation unknown = parse({"--bogus"});
  ASSERT_TRUE(unknown.end.has_value());
  EXPECT_EQ(unknown.end->status, 1);
  ASSERT_TRUE(unknown.end->diagnostic.has_value());
}

}  // namespace
}  // namespace tonex
