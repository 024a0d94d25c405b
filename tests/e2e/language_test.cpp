// The console's language: English when the locale asks for it, the original texts otherwise; the LOG
// keeps the original texts in either case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

const std::vector<std::string> kEnglish = {"LANG=en_US.UTF-8"};
// A language other than English under a code page 932 locale (or the C locale where that one is not
// installed): the original bytes either way.
const std::vector<std::string> kJapanese = {"LANG=ja_JP.SJIS"};

TEST(Language, TheUsageTextAFaultAndAQuestionAreShownInEnglish) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string original;  // the console in the original texts
    std::string english;   // and in English
  };
  const Case cases[] = {
      {{},
       "",
       fixture::sjis("\nＲＣＰファイル用プログラム番号変更ユーティリティー　Ver 1.01\n"),
       "\nProgram number converter for RCP songs  Ver 1.01\n"},
      {{"/C3", "SONG"},
       "",
       fixture::sjis("\nテーブルファイル名がないのにカードの指定があります。\n\n"),
       "\nA card number is given without a table file name.\n\n"},
      {{"SONG"},
       "n",
       fixture::sjis("\n出力ファイル名の指定がありません。\nＬＯＧファイルのみ作成しますか (Y/N) ?\n"),
       "\nNo output file name is given.\nMake only the LOG file (Y/N) ?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Workspace ws;
    RunResult original = ws.run(c.args, c.input, kJapanese);
    RunResult english = ws.run(c.args, c.input, kEnglish);
    EXPECT_EQ(original.status, english.status);
    if (c.args.empty()) {  // the usage text: it opens with these lines; --help shows the same
      EXPECT_TRUE(original.out.starts_with(c.original)) << original.out;
      EXPECT_EQ(original.out, std::string(texts::kUsage) + "\n");
      EXPECT_TRUE(english.out.starts_with(c.english)) << english.out;
      EXPECT_EQ(english.out, std::string(texts_en::kUsage) + "\n");
      EXPECT_EQ(ws.run({"--help"}, "", kEnglish).out, english.out + std::string(texts_en::kHelpOptions));
    } else {
      EXPECT_EQ(original.out, c.original);
      EXPECT_EQ(english.out, c.english);
    }
    // C, POSIX, no locale at all and any other language keep the original bytes, as does a LANGUAGE
    // list that names no language at all: it is set, so it decides, and gettext translates nothing.
    for (const std::vector<std::string>& other :
         {std::vector<std::string>{"LANG=C"}, std::vector<std::string>{"LC_ALL=POSIX", "LANG=en_US.UTF-8"},
          std::vector<std::string>{}, std::vector<std::string>{"LANGUAGE=de", "LANG=en_US"},
          std::vector<std::string>{"LANGUAGE=:", "LC_MESSAGES=en_US.UTF-8", "LC_CTYPE=C"},
          std::vector<std::string>{"LANGUAGE=::", "LANG=en"}}) {
      EXPECT_EQ(ws.run(c.args, c.input, other).out, original.out) << ::testing::PrintToString(other);
    }
    // The empty entries of a LANGUAGE list are passed over, as gettext passes them over.
    for (const std::vector<std::string>& alsoEnglish :
         {std::vector<std::string>{"LANGUAGE=:en", "LANG=C"},
          std::vector<std::string>{"LANGUAGE=en::ja", "LANG=C"},
          std::vector<std::string>{"LANGUAGE=::en_GB:", "LANG=ja_JP.SJIS"}}) {
      EXPECT_EQ(ws.run(c.args, c.input, alsoEnglish).out, english.out)
          << ::testing::PrintToString(alsoEnglish);
    }
  }
}

// A whole conversion in English: the file names pass as the user gave them, the progress lines are
// English and the LOG is byte for byte the one of a run in the original texts.
TEST(Language, AnEnglishRunWritesTheSameLog) {
  Workspace ws;
  fixture::Song song;
  song.tracks[0] = e2e::track(0, {fixture::programChange(5), fixture::note(60, 48, 40, 100)});
  ws.write("SONG.RCP", song.bytes());
  ws.write("TABLE.TBL", std::string("CHSEL 1\nP 5 1:20\n"));
  RunResult original = ws.run({"/E", "/FTABLE", "SONG", "OUT"}, "", kJapanese);
  ASSERT_EQ(original.status, 0) << original.out;
  std::string originalLog = ws.read("OUT.LOG");
  std::string originalSong = ws.read("OUT.RCP");
  RunResult english = ws.run({"/E", "/FTABLE", "SONG", "OUT"}, "y", kEnglish);
  ASSERT_EQ(english.status, 0) << english.out;
  std::string numbers = e2e::trackNumbers();
  EXPECT_TRUE(english.out.starts_with("\n[OUT.RCP] exists.\nMay it be overwritten (Y/N) ?\n")) << english.out;
  EXPECT_NE(english.out.find("\n Source file: SONG.RCP\n Output file: OUT.RCP\n    CM6 file: none\n"),
            std::string::npos)
      << english.out;
  EXPECT_NE(english.out.find("Reading the table file  \n\nChecking the song data  " + numbers),
            std::string::npos)
      << english.out;
  EXPECT_TRUE(english.out.ends_with("\n\nConverting the track data  " + numbers + "\n\n")) << english.out;
  // Nothing of the original texts is left: with ASCII file names every byte is ASCII.
  EXPECT_EQ(std::count_if(english.out.begin(), english.out.end(),
                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
            0)
      << english.out;
  EXPECT_EQ(ws.read("OUT.LOG"), originalLog);
  EXPECT_EQ(ws.read("OUT.RCP"), originalSong);
}

}  // namespace
}  // namespace tonex
