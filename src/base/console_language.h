// The language of the console texts, chosen once from the user's locale settings.
#pragma once

#include <functional>
#include <string>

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

// The character set that the locale variables name as written, for a locale that the system does not
// have: the part after the '.' (up to a '@') of the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty ("ja_JP.UTF-8" gives "UTF-8"); empty when that one names none (C, POSIX, "ja_JP")
// or none is set.
std::string codesetNamedIn(const std::function<const char*(const char*)>& lookup);

}  // namespace tonex
