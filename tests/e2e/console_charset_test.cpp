// The console follows the locale: the original code page 932 bytes under the C locale, the locale's
// character set (UTF-8) otherwise, in a pipe and on a terminal alike; names are shown with the bytes
// the program holds, song texts are converted like the catalog's, and the LOG gets the names in code
// page 932.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::sjis;
using fixture::Workspace;

const std::string kFolder = "\xE3\x81\x82";  // あ, as a UTF-8 locale spells it
const std::string kClearScreen = "\x1b[2J";
const std::vector<std::string> kC = {"LC_ALL=C"};
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kEnglishUtf8 = {"LC_ALL=C.UTF-8", "LANGUAGE=en"};

// A workspace with the folder あ holding a song whose title is Japanese.
struct JapaneseFolder {
  Workspace ws;
  JapaneseFolder() {
    fixture::Song song;
    song.title = sjis("デモ曲");
    std::filesystem::create_directory(ws.path() / kFolder);
    ws.write(kFolder + "/SONG.RCP", song.bytes());
  }
};

// The console of a finished run from あ/SONG to あ/OUT. `names` in the encoding the console shows
// them with; the texts in code page 932.
std::string finishedRun(const std::string& folder) {
  return e2e::finishedConsole(
      e2e::summaryConsole(folder + "/SONG.RCP", folder + "/OUT.RCP", "", sjis("デモ曲")));
}

std::string withoutClearScreen(std::string text) {
  text.erase(text.find(kClearScreen), kClearScreen.size());
  return text;
}

TEST(ConsoleCharset, AFaultAQuestionAndTheSummaryInEachLocale) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string original;  // LC_ALL=C: code page 932 texts, the name's bytes as given
    std::string utf8;      // LC_ALL=C.UTF-8 in a pipe
    std::string english;   // the same with LANGUAGE=en
  };
  const Case cases[] = {
      {"fault",
       {"/E", kFolder + "/missing", "OUT"},
       "",
       1,
       sjis("\n[") + kFolder + sjis("/MISSING.RCP]が見つかりません。\n"),
       "\n[あ/MISSING.RCP]が見つかりません。\n",
       "\n[あ/MISSING.RCP] is not found.\n"},
      {"question",
       {"/E", kFolder + "/song", kFolder + "/song2"},
       "n",
       1,
       sjis("\n[") + kFolder + sjis("/SONG2.RCP]があります。\n上書きしてかまいませんか (Y/N) ?\n"),
       "\n[あ/SONG2.RCP]があります。\n上書きしてかまいませんか (Y/N) ?\n",
       "\n[あ/SONG2.RCP] exists.\nMay it be overwritten (Y/N) ?\n"},
      {"summary",
       {"/E", kFolder + "/song", kFolder + "/out"},
       "",
       0,
       finishedRun(kFolder),
       withoutClearScreen(fixture::utf8FromSjis(finishedRun(sjis("あ")))),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto runIn = [&c](const std::vector<std::string>& environment) {
      JapaneseFolder folder;
      folder.ws.write(kFolder + "/SONG2.RCP", std::string("old"));
      return folder.ws.run(c.args, c.input, environment);
    };
    RunResult original = runIn(kC);
    EXPECT_EQ(original.status, c.status);
    EXPECT_EQ(original.out, c.original);
    EXPECT_EQ(runIn({}).out, c.original);  // no locale set at all
    RunResult utf8 = runIn(kUtf8);
    EXPECT_EQ(utf8.status, c.status);
    EXPECT_EQ(utf8.out, c.utf8);
    RunResult english = runIn(kEnglishUtf8);
    EXPECT_EQ(english.status, c.status);
    if (!c.english.empty()) {
      EXPECT_EQ(english.out, c.english);
    }
    // A fault is repeated on standard error, in the console's language and character set.
    const std::string song = kFolder + "/MISSING.RCP";
    const bool fault = std::string_view(c.what) == "fault";
    EXPECT_EQ(original.err, fault ? fixture::faultLine(song, c.original) : "");
    EXPECT_EQ(utf8.err, fault ? fixture::faultLine(song, c.utf8) : "");
    EXPECT_EQ(english.err, fault ? fixture::faultLine(song, c.english) : "");
  }
}

// A locale the system lacks still gives its character set and its language; only a name without a
// character set keeps the original bytes. (The names are made up, or the result is the same whether
// the locale is installed or not.)
TEST(ConsoleCharset, ALocaleThatIsNotInstalledStillGivesItsCharacterSet) {
  const std::string japanese = "\n[あ/MISSING.RCP]が見つかりません。\n";
  const std::string english = "\n[あ/MISSING.RCP] is not found.\n";
  const std::string original = sjis("\n[") + kFolder + sjis("/MISSING.RCP]が見つかりません。\n");
  struct Case {
    std::vector<std::string> environment;
    std::string out;
  } cases[] = {
      {{"LANG=ja_JP.UTF-8"}, japanese},
      {{"LANG=en_US.UTF-8"}, english},
      {{"LANG=xx_YY.UTF-8@euro"}, japanese},
      {{"LC_ALL=xx_YY.utf8", "LANG=C"}, japanese},
      {{"LC_ALL=en_ZZ.UTF-8", "LANGUAGE=xx"}, japanese},  // LANGUAGE comes first for the language
      {{"LANG=en_ZZ.UTF-8", "LC_MESSAGES=xx_YY"}, japanese},
      {{"LANG=xx_YY"}, original},
      {{"LANG=xx_YY.UTF-8", "LC_CTYPE=C"}, original},
      {{"LANG=xx_YY.SJIS"}, original},
  };
  for (const Case& c : cases) {
    JapaneseFolder folder;
    RunResult result = folder.ws.run({"/E", kFolder + "/missing", "OUT"}, "", c.environment);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.environment);
  }
}

TEST(ConsoleCharset, TheEnglishSummaryShowsTheNameAndTheTitleInUtf8) {
  JapaneseFolder folder;
  RunResult english = folder.ws.run({"/E", kFolder + "/song", kFolder + "/out"}, "", kEnglishUtf8);
  ASSERT_EQ(english.status, 0) << english.out;
  EXPECT_TRUE(english.out.starts_with("\n\n***  TONEX.EXE  Version 1.01  ***\n")) << english.out;
  EXPECT_NE(english.out.find("\n Source file: あ/SONG.RCP\n Output file: あ/OUT.RCP\n    CM6 file: none\n"
                             "       Title: デモ曲\n\n"),
            std::string::npos)
      << english.out;
}

// On a terminal the clear-screen is followed by the cursor home, and left out when standard input is
// not the terminal (a script, xargs); into a file or pipe the bytes stay as they were (above).
TEST(ConsoleCharset, ATerminalGetsTheClearScreenUnlessItIsDumb) {
  JapaneseFolder folder;
  const std::vector<std::string> args = {"--yes", "/E", kFolder + "/song", kFolder + "/out"};
  const std::string utf8 = fixture::utf8FromSjis(finishedRun(sjis("あ")));
  auto withCursorHome = [](std::string text) {
    return text.insert(text.find(kClearScreen) + kClearScreen.size(), "\x1b[H");
  };
  struct Case {
    std::vector<std::string> environment;
    bool inputFromTerminal;
    std::string out;
  } cases[] = {
      {{"LC_ALL=C.UTF-8", "TERM=xterm"}, true, withCursorHome(utf8)},
      {{"LC_ALL=C.UTF-8", "TERM=dumb"}, true, withoutClearScreen(utf8)},
      {{"LC_ALL=C.UTF-8"}, true, withoutClearScreen(utf8)},
      {{"LC_ALL=C", "TERM=dumb"}, true, withCursorHome(finishedRun(kFolder))},  // original bytes otherwise
      {{"LC_ALL=C.UTF-8", "TERM=xterm"}, false, withoutClearScreen(utf8)},
      {{"LC_ALL=C"}, false, withoutClearScreen(finishedRun(kFolder))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputFromTerminal ? "input from the terminal" : "input from /dev/null");
    RunResult result = folder.ws.runOnTerminal(args, c.environment, c.inputFromTerminal);
    EXPECT_EQ(result.status, 0);
    // --yes shows the overwrite question of the second and later runs: the finished run follows it.
    EXPECT_TRUE(result.out.ends_with(c.out)) << ::testing::PrintToString(c.environment) << result.out;
  }
}

TEST(ConsoleCharset, TheLogHoldsTheNamesInCodePage932) {
  JapaneseFolder folder;
  RunResult result = folder.ws.run({"/E", kFolder + "/song", kFolder + "/out"}, "", kUtf8);
  ASSERT_EQ(result.status, 0) << result.out;
  const std::string log = folder.ws.read(kFolder + "/OUT.LOG");
  EXPECT_TRUE(log.starts_with(
      fixture::crlf(e2e::logNames(sjis("あ/SONG.RCP"), sjis("あ/OUT.RCP"), "", sjis("デモ曲")))));
  EXPECT_NE(fixture::utf8FromSjis(log), "");  // the whole LOG converts cleanly
  // Under the C locale the name is written with the bytes given.
  RunResult c = folder.ws.run({"--yes", "/E", kFolder + "/song", kFolder + "/out"}, "", kC);
  ASSERT_EQ(c.status, 0);
  EXPECT_NE(folder.ws.read(kFolder + "/OUT.LOG").find(" input file:" + kFolder + "/SONG.RCP\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tonex
