#include "base/console_language.h"

#include <string_view>

namespace tonex {
namespace {

constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The language part of a locale name: what comes before its territory, code set or modifier.
std::string_view languageOf(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

}  // namespace

ConsoleLanguage consoleLanguageOf(const std::function<const char*(const char*)>& lookup) {
  for (const char* variable : kLanguageVariables) {
    const char* value = lookup(variable);
    if (value == nullptr || *value == '\0') continue;
    // LANGUAGE may list several languages; its empty entries are passed over, and a list of empty
    // entries only names no language: the original texts, as it gives no translation under gettext.
    std::string_view first(value);
    first.remove_prefix(
        first.find_first_not_of(':') == std::string_view::npos ? first.size() : first.find_first_not_of(':'));
    first = first.substr(0, first.find(':'));
    return languageOf(first) == "en" ? ConsoleLanguage::English : ConsoleLanguage::Original;
  }
  return ConsoleLanguage::Original;
}

std::string codesetNamedIn(const std::function<const char*(const char*)>& lookup) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = lookup(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string_view locale(value);
    locale = locale.substr(0, locale.find('@'));
    const std::size_t dot = locale.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(locale.substr(dot + 1));
  }
  return std::string();
}

}  // namespace tonex
