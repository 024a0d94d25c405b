// Names and texts between the locale and the LOG: a /T name converted to code page 932 under a
// UTF-8 locale, a name that does not convert kept whole as given, names longer than a formatting
// buffer, and a locale whose character set is neither UTF-8 nor code page 932 (EUC-JP).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::sjis;
using fixture::Workspace;

// A run from F/SONG to F/OUT with the setup F/F/SETUP.CM6 named by /T (relative to the song's
// folder), under a UTF-8 locale: the LOG holds the three names in code page 932 when every
// character of them has a code page 932 form, and else the bytes given.
TEST(NamesInTheLog, UnderAUtf8LocaleConvertedWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::string folder;  // as given on the command line
    std::string inLog;   // the folder as the LOG writes it
  };
  const Case cases[] = {
      {"Japanese", "\xE3\x81\x82", "\x82\xA0"},                                                      // あ
      {"a character without a code page 932 form", "\xE3\x81\x82\xC3\xA9", "\xE3\x81\x82\xC3\xA9"},  // あé
      {"bytes that are no UTF-8", "\xE3\x81\x82\xFF", "\xE3\x81\x82\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    std::filesystem::create_directories(ws.path() / c.folder / c.folder);
    ws.write(c.folder + "/SONG.RCP", fixture::Song{}.bytes());
    ws.write(c.folder + "/" + c.folder + "/SETUP.CM6", e2e::partSetup().bytes);
    RunResult result =
        ws.run({"/T" + c.folder + "/setup", c.folder + "/song", c.folder + "/out"}, "", {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(result.status, 0) << result.out;
    // The console shows the names with the bytes given.
    EXPECT_NE(result.out.find("\n CM6ファイル：" + c.folder + "/SETUP.CM6\n"), std::string::npos)
        << result.out;
    std::string log = ws.read(c.folder + "/OUT.LOG");
    EXPECT_TRUE(log.starts_with(
        fixture::crlf(e2e::logNames(c.inLog + "/SONG.RCP", c.inLog + "/OUT.RCP", c.inLog + "/SETUP.CM6"))))
        << log.substr(0, 200);
  }
}

// A folder name of `length` bytes, of folders of at most 200 letters.
std::string longFolder(std::size_t length) {
  std::string folder;
  for (char letter = 'A'; folder.size() < length; ++letter) {
    if (!folder.empty()) folder += '/';
    folder += std::string(std::min<std::size_t>(200, length - folder.size()), letter);
  }
  return folder;
}

// Names longer than a formatting buffer of 512 bytes, and one byte shorter, are shown and written
// whole.
TEST(NamesInTheLog, LongNamesAreShownAndWrittenWhole) {
  for (std::size_t length : {512, 3000}) {
    SCOPED_TRACE(length);
    Workspace ws;
    const std::string folder = longFolder(length - std::string("/SONG.RCP").size());
    std::filesystem::create_directories(ws.path() / folder);
    ws.write(folder + "/SONG.RCP", fixture::Song{}.bytes());
    const std::string input = folder + "/SONG.RCP";
    const std::string output = folder + "/OUT.RCP";  // a byte shorter
    ASSERT_EQ(input.size(), length);
    RunResult result = ws.run({"/E", folder + "/song", folder + "/out"});
    ASSERT_EQ(result.status, 0) << result.out.substr(0, 200);
    EXPECT_EQ(result.out, e2e::finishedConsole(e2e::summaryConsole(input, output, "")));
    EXPECT_TRUE(ws.read(folder + "/OUT.LOG").starts_with(fixture::crlf(e2e::logNames(input, output, ""))));

    // A fault names the file whole too.
    result = ws.run({"/E", folder + "/missing", "OUT"});
    EXPECT_EQ(result.out, sjis("\n[" + folder + "/MISSING.RCP]が見つかりません。\n"));
  }
}

// A Japanese locale in EUC-JP, built in the workspace. Skips, saying why, where localedef refuses.
TEST(NamesInTheLog, AnEucJpLocaleGetsItsOwnBytesAndTheLogCodePage932) {
  Workspace ws;
  const std::filesystem::path locales = ws.path() / "locales";
  std::filesystem::create_directory(locales);
  const std::string build = "localedef -i ja_JP -f EUC-JP '" + (locales / "ja_JP.EUC-JP").string() + "' 2>&1";
  if (int status = std::system((build + " >/dev/null").c_str()); status != 0) {
    GTEST_SKIP() << "localedef refused to build ja_JP.EUC-JP (status " << status
                 << "; the locales package holds its sources): " << build;
  }
  const std::vector<std::string> eucJp = {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.EUC-JP"};
  const std::string folder = "\xA4\xA2";  // あ in EUC-JP
  std::filesystem::create_directory(ws.path() / folder);
  fixture::Song song;
  song.title = sjis("デモ①");  // ① has no EUC-JP form
  ws.write(folder + "/SONG.RCP", song.bytes());

  // が見つかりません。 in EUC-JP after the name as given.
  RunResult fault = ws.run({"/E", folder + "/missing", "OUT"}, "", eucJp);
  EXPECT_EQ(fault.status, 1);
  EXPECT_EQ(fault.out,
            "\n[" + folder +
                "/MISSING.RCP]\xA4\xAC\xB8\xAB\xA4\xC4\xA4\xAB\xA4\xEA\xA4\xDE\xA4\xBB\xA4\xF3\xA1\xA3\n");

  RunResult run = ws.run({"/E", folder + "/song", folder + "/out"}, "", eucJp);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.err, "");
  // 　　タイトル：デモ? in EUC-JP.
  EXPECT_NE(run.out.find("\n\xA1\xA1\xA1\xA1\xA5\xBF\xA5\xA4\xA5\xC8\xA5\xEB\xA1\xA7\xA5\xC7\xA5\xE2?\n\n"),
            std::string::npos)
      << run.out;
  // 変換ファイル：あ/SONG.RCP, the name as given.
  EXPECT_NE(
      run.out.find("\n\xCA\xD1\xB4\xB9\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA1\xA7" + folder + "/SONG.RCP\n"),
      std::string::npos)
      << run.out;
  EXPECT_TRUE(ws.read(folder + "/OUT.LOG")
                  .starts_with(fixture::crlf(
                      e2e::logNames(sjis("あ/SONG.RCP"), sjis("あ/OUT.RCP"), "", sjis("デモ①")))));
}

}  // namespace
}  // namespace tonex
