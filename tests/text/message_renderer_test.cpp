#include "text/message_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/format.h"
#include "platform/console.h"
#include "support/fixture.h"
#include "text/charset_conversion.h"

namespace tonex {
namespace {

using fixture::sjis;

const std::string kUtf8Name = "\xE3\x81\x82/DEMO.RCP";  // あ/DEMO.RCP as a UTF-8 locale holds it
const std::string kSjisTitle = sjis("デモ曲");

ConsoleForm utf8Form(ConsoleLanguage language = ConsoleLanguage::Original, bool clearScreen = false) {
  return ConsoleForm{language, "UTF-8", clearScreen};
}

TEST(MessageRenderer, TheOriginalFormWritesTheCatalogBytesAndTheValuesAsHeld) {
  const MessageRenderer original;
  EXPECT_EQ(original.forConsole(message(TextId::kInputNotFound, asName(kUtf8Name))),
            formatText(texts::kInputNotFound, kUtf8Name.c_str()));
  EXPECT_EQ(original.forConsole(message(TextId::kSummaryTitle, asSongText(kSjisTitle))),
            formatText(texts::kSummaryTitle, kSjisTitle.c_str()));
  EXPECT_EQ(original.forConsole(asLine(TextId::kSummaryBanner)), std::string(texts::kSummaryBanner) + "\n");
  EXPECT_EQ(original.forConsole(message(TextId::kSummarySetup, TextId::kSummaryNoSetup)),
            formatText(texts::kSummarySetup, std::string(texts::kSummaryNoSetup).c_str()));
  EXPECT_EQ(original.forLog(message(TextId::kLogInputName, asName(kUtf8Name))),
            " input file:" + kUtf8Name + "\n");
  EXPECT_EQ(original.forStandardError(message(TextId::kOptionPassedOver, asName("/X"))),
            "tonex: " + sjis("オプション/Xは無視しました") + "\n");
}

TEST(MessageRenderer, AUtf8ConsoleConvertsTextsAndShowsNamesAsHeld) {
  const MessageRenderer utf8(utf8Form());
  EXPECT_EQ(utf8.forConsole(message(TextId::kInputNotFound, asName(kUtf8Name))),
            "\n[" + kUtf8Name + "]が見つかりません。\n");
  EXPECT_EQ(utf8.forConsole(message(TextId::kSummaryTitle, asSongText(kSjisTitle))),
            "\n　　タイトル：デモ曲\n\n");
  EXPECT_EQ(utf8.forConsole(message(TextId::kSummarySetup, TextId::kSummaryNoSetup)), "\n CM6ファイル：無");
  // The clear-screen sequence only where the console asks for it.
  EXPECT_EQ(utf8.forConsole(asLine(TextId::kSummaryBanner)),
            "\n\n●●●　ＴＯＮＥＸ．ＥＸＥ　　Ｖｅｒｓｉｏｎ　１．０１　●●●\n\n");
  EXPECT_EQ(
      MessageRenderer(utf8Form(ConsoleLanguage::Original, true)).forConsole(asLine(TextId::kSummaryBanner)),
      "\n\n\x1b[2J●●●　ＴＯＮＥＸ．ＥＸＥ　　Ｖｅｒｓｉｏｎ　１．０１　●●●\n\n");
  const MessageRenderer english(utf8Form(ConsoleLanguage::English));
  EXPECT_EQ(english.forConsole(message(TextId::kSummarySetup, TextId::kSummaryNoSetup)),
            "\n    CM6 file: none");
  EXPECT_EQ(english.forStandardError(message(TextId::kUnknownLongOption, asName("--smff"))),
            "tonex: unknown option --smff\n");
}

TEST(MessageRenderer, TheLogHoldsTheOriginalTextsAndNamesInCodePage932) {
  const MessageRenderer english(utf8Form(ConsoleLanguage::English));
  EXPECT_EQ(english.forLog(message(TextId::kLogInputName, asName(kUtf8Name))),
            " input file:" + sjis(kUtf8Name) + "\n");
  EXPECT_EQ(english.forLog(message(TextId::kLogTitle, asSongText(kSjisTitle))),
            "      Title:" + kSjisTitle + "\n\n\n");
  EXPECT_EQ(english.forLog(message(TextId::kTrackNumber, 7)), " 7 ");
  // A name with a character that code page 932 lacks (é), or that is no UTF-8, is written as held.
  for (const std::string& held : {std::string("CAF\xC3\xA9.RCP"), std::string("\xFF\xFE.RCP")}) {
    EXPECT_EQ(english.forLog(message(TextId::kLogInputName, asName(held))), " input file:" + held + "\n");
  }
}

TEST(CharsetConversion, CodePage932ToTheLocaleReplacesWhatHasNoCharacter) {
  struct Case {
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"\x82\xA0", "\xE3\x81\x82"},                        // あ
      {"\x95\x5C\\\xB1~", "\xE8\xA1\xA8\\\xEF\xBD\xB1~"},  // 表, backslash, half-width ｱ, tilde
      {"\x1B[2J\n", "\x1B[2J\n"},                          // the clear-screen sequence
      {"A\x80"
       "B\xA0"
       "C\xFD"
       "D\xFF",
       "A?B?C?D?"},         // bytes that are no character
      {"\x85\x40Z", "?Z"},  // a pair that names no character
      {"\x82 Z", "? Z"},    // a lead byte without its pair
      {"A\x82", "A?"},      // the text ends half a character
  };
  for (const Case& c : cases) EXPECT_EQ(fromCp932(c.cp932, "UTF-8"), c.utf8) << c.cp932;
  EXPECT_EQ(fromCp932("\x82\xA0x", "ISO-8859-1"), "?x");  // a character the locale cannot hold
  EXPECT_EQ(toCp932("\xE3\x81\x82", "UTF-8"), std::optional<std::string>("\x82\xA0"));
  EXPECT_EQ(toCp932("\xE3\x81", "UTF-8"), std::nullopt);  // half a character
}

TEST(Console, WritesMessagesInOrderAndDiagnosticsOnTheirOwnStream) {
  int out[2];
  int err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  {
    Console console(out[1], utf8Form(ConsoleLanguage::English), err[1]);
    for (int track = 1; track <= 3000; ++track) console.write(message(TextId::kTrackNumber, track % 10));
    console.warn(message(TextId::kSmfWithoutOutput));
  }
  ::close(out[1]);
  ::close(err[1]);
  auto drain = [](int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
  };
  std::string expected;
  for (int track = 1; track <= 3000; ++track) expected += formatText(texts::kTrackNumber, track % 10);
  EXPECT_EQ(drain(out[0]), expected);
  EXPECT_EQ(drain(err[0]), "tonex: no MIDI file is written without an output song (--smf)\n");
}

}  // namespace
}  // namespace tonex
