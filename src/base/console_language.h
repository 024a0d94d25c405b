// The language of the console texts, chosen once from the user's locale settings.
#pragma once

#include <functional>

namespace tonex {

enum class ConsoleLanguage {
  Original,  // the texts as written in texts.def (code page 932)
  English,   // the forms of texts_en.def
};

// The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as gettext
// takes them: English when it names the language "en" (en, en_US.UTF-8, en_GB@euro; for LANGUAGE,
// the first of its colon-separated entries that is not empty), the original texts otherwise (ja_JP, C,
// POSIX, any other language, a LANGUAGE of colons only) and when none is set. `lookup` gives a variable's
// value, or nullptr when it is not set.
ConsoleLanguage consoleLanguageOf(const std::function<const char*(const char*)>& lookup);

}  // namespace tonex
