#include "base/english_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/console_language.h"
#include "base/format.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex {
namespace {

// A console text filled with sample values, one per conversion, as a program write would fill it.
std::string filled(std::string_view format) {
  const char* names[] = {"SUB\\SONG.RCP", "ＴＢＬ.TBL", "P 5 1:20"};
  FormatPieces pieces = splitFormat(format);
  std::string out = pieces.literals[0];
  for (std::size_t k = 0; k < pieces.conversions.size(); ++k) {
    const FormatConversion& c = pieces.conversions[k];
    if (c.kind == 's') out += formatText(c.spec, fixture::sjis(names[k % 3]).c_str());
    if (c.kind == 'i') out += formatText(c.spec, static_cast<int>(7 + k));
    if (c.kind == 'c') out += formatText(c.spec, 'M');
    out += pieces.literals[k + 1];
  }
  return out;
}

// Newly added console texts show up here until texts_en.def gives them an English form (or marks
// them as never shown on the console).
TEST(EnglishTexts, EveryConsoleTextHasAnEnglishForm) {
  std::string missing;
  for (const TextForms& text : texts::kTextCatalog) {
    if (text.use == TextUse::NoEnglishYet) missing += std::string(text.name) + " ";
  }
  EXPECT_EQ(missing, "") << "add these to src/base/texts_en.def";
}

// Each console text, as the program writes it with its values, comes out as its English form with
// the same values; file names in them pass byte for byte, also when they hold double-byte text.
TEST(EnglishTexts, EveryConsoleTextTurnsIntoItsEnglishForm) {
  EnglishTexts english;
  for (const TextForms& text : texts::kTextCatalog) {
    if (text.use != TextUse::Console) continue;
    EXPECT_EQ(english.translate(filled(text.original)), filled(text.english)) << text.name;
    if (text.original.find('\n') == std::string_view::npos) continue;  // written only on its own
    // Written as a line, and followed by another text, as faults and the usage text are.
    EXPECT_EQ(english.translate(filled(text.original) + "\n" + std::string(texts::kUsage)),
              filled(text.english) + "\n" + std::string(texts_en::kUsage))
        << text.name;
  }
}

TEST(EnglishTexts, BytesOfNoTextPassUnchanged) {
  EnglishTexts english;
  std::string other = fixture::sjis("\n[曲]が見つかりません\n") + "TONEX \x1b[2J\x82";  // no final 。
  EXPECT_EQ(english.translate(other), other);
  // A value never spans a line end: the second message is not taken for the end of the first.
  std::string two = fixture::sjis("\n[A.RCP\n]\n[B.RCP]が見つかりません。\n");
  EXPECT_EQ(english.translate(two), "\n[A.RCP\n]\n[B.RCP] is not found.\n");
  // A short text is not looked for inside a chunk: a file name holding its words keeps them.
  std::string reading(texts::kTableReading);
  std::string named = formatText(texts::kInputNotFound, ("X" + reading).c_str());
  EXPECT_EQ(english.translate(named), "\n[X" + reading + "] is not found.\n");
  // A value that is a whole text on its own is shown in English: the summary's word for no setup.
  EXPECT_EQ(english.translate(formatText(texts::kSummarySetup, std::string(texts::kSummaryNoSetup).c_str())),
            "\n    CM6 file: none");
  // Anywhere else such a value is the user's own bytes: a table line holding only that word.
  std::string none(texts::kSummaryNoSetup);
  EXPECT_EQ(english.translate(formatText(texts::kTableContentBad, "T.TBL", 2, none.c_str())),
            "\n[T.TBL] has wrong contents at line 2\n[" + none + "]\n");
  EXPECT_EQ(english.translate(formatText(texts::kInputNotFound, none.c_str())),
            "\n[" + none + "] is not found.\n");
}

TEST(ConsoleLanguage, TheFirstLocaleVariableThatIsSetDecides) {
  struct Case {
    std::map<std::string, std::string> environment;
    ConsoleLanguage expected;
  };
  const ConsoleLanguage en = ConsoleLanguage::English;
  const ConsoleLanguage original = ConsoleLanguage::Original;
  const Case cases[] = {
      {{}, original},
      {{{"LANG", "en_US.UTF-8"}}, en},
      {{{"LANG", "en"}}, en},
      {{{"LANG", "en@quot"}}, en},
      {{{"LANG", "ja_JP.UTF-8"}}, original},
      {{{"LANG", "C"}}, original},
      {{{"LANG", "POSIX"}}, original},
      {{{"LANG", "C.UTF-8"}}, original},
      {{{"LANG", "eng"}}, original},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, en},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, original},
      {{{"LANGUAGE", "en:ja"}, {"LC_ALL", "ja_JP.UTF-8"}}, en},
      {{{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, original},
      {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, en},  // empty counts as not set
      {{{"LANGUAGE", ":en_US"}}, en},
  };
  for (const Case& c : cases) {
    auto lookup = [&c](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    std::string label;
    for (const auto& [name, value] : c.environment) label += name + "=" + value + " ";
    EXPECT_EQ(consoleLanguageOf(lookup), c.expected) << label;
  }
}

}  // namespace
}  // namespace tonex
