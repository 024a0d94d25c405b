/*
 * Turns console output back into the catalog formats that produced it and prints it again in
 * English. The constructor splits each differing console text into literals and conversions, once.
 * translate then tries the chunk as one whole text, and failing that walks it, asking match at
 * each position for the values and the end of a pattern and passing them to render. After
 * construction the pattern lists are only read, so translate keeps no state between chunks.
 */
#include "base/english_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/clean_text.h"
#include "base/texts.h"

namespace tonex {
namespace {

// The one text whose %s value may be another text rather than a name.
constexpr std::string_view kTextWithTextValue = "kSummarySetup";

bool startsAt(std::string_view text, std::size_t position, std::string_view literal) {
  return text.substr(position, literal.size()) == literal;
}

// One value formatted by one conversion of an English form.
std::string formatValue(const FormatConversion& conversion, const std::string& value) {
  char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int length = 0;
  if (conversion.kind == 's') {
    length = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), value.c_str());
  } else if (conversion.kind == 'i') {
    // The value is still text, leading blanks included; atoi skips them, so "  7" under "%3.3i"
    // comes out as "007".
    length = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), std::atoi(value.c_str()));
  } else {
    length = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), value.empty() ? ' ' : value[0]);
  }
#pragma GCC diagnostic pop
  if (length < 0) return value;
  // A result that does not fit was cut by snprintf, so the unformatted value is returned instead.
  if (static_cast<std::size_t>(length) >= sizeof buffer) return value;  // wider than any console field
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

EnglishTexts::EnglishTexts() {
  for (const TextForms& text : texts::kTextCatalog) {
    if (text.use != TextUse::Console || text.english == text.original) continue;
    Pattern pattern{splitFormat(text.original), splitFormat(text.english), text.name == kTextWithTextValue};
    // Stored before the line end test below, so a text without a line end is still found when it
    // is the whole chunk.
    if (pattern.original.conversions.empty()) {
      wholeTexts_.emplace_back(pattern.original.literals[0], pattern.english.literals[0]);
    }
    // A text that begins with a value could match anywhere; none of the catalog's shown texts does.
    if (pattern.original.literals.front().empty()) continue;
    if (text.original.find('\n') == std::string_view::npos) continue;
    patterns_.push_back(std::move(pattern));
  }
  // The first pattern that matches wins, so a longer opening literal must be tried before a
  // shorter one that begins the same way. Equal lengths keep the catalog's order.
  std::stable_sort(patterns_.begin(), patterns_.end(), [](const Pattern& a, const Pattern& b) {
    return a.original.literals.front().size() > b.original.literals.front().size();
  });
}

std::size_t EnglishTexts::match(const Pattern& pattern, std::string_view text, std::size_t position,
                                std::vector<std::string>& values) {
  const FormatPieces& original = pattern.original;
  values.clear();
  if (!startsAt(text, position, original.literals[0])) return std::string_view::npos;
  std::size_t at = position + original.literals[0].size();
  for (std::size_t k = 0; k < original.conversions.size(); ++k) {
    // There is always a literal k + 1, possibly empty, because splitFormat adds one after each
    // conversion. For "[%s] line %i\n" and the chunk "[A] line  5\n", the values are "A" and " 5".
    const std::string& next = original.literals[k + 1];
    std::size_t end = at;
    switch (original.conversions[k].kind) {
      case 's':
        // Up to the next literal, or to the line end when the text ends with this value.
        end = next.empty() ? text.find('\n', at) : text.find(next, at);
        if (end == std::string_view::npos) {
          if (!next.empty()) return std::string_view::npos;
          end = text.size();
        }
        // The next literal may have been found on a later line, which would make the value span
        // two lines.
        if (text.substr(at, end - at).find('\n') != std::string_view::npos) return std::string_view::npos;
        break;
      case 'i':
        while (end < text.size() && text[end] == ' ') ++end;
        if (end < text.size() && text[end] == '-') ++end;
        // Padding blanks and a minus sign alone are no number; at least one digit must follow.
        if (end >= text.size() || text[end] < '0' || text[end] > '9') return std::string_view::npos;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        break;
      default:  // 'c'
        if (at >= text.size()) return std::string_view::npos;
        end = at + 1;
        break;
    }
    values.emplace_back(text.substr(at, end - at));
    if (!startsAt(text, end, next)) return std::string_view::npos;
    at = end + next.size();
  }
  return at;
}

const std::string* EnglishTexts::wholeText(std::string_view text) const {
  for (const auto& [original, english] : wholeTexts_) {
    if (text == original) return &english;
  }
  return nullptr;
}

std::string EnglishTexts::render(const Pattern& pattern, const std::vector<std::string>& values) const {
  const FormatPieces& english = pattern.english;
  std::string out = english.literals[0];
  // Value k goes to English conversion k, so the English form must take its values in the
  // original's order and have no more conversions than it.
  for (std::size_t k = 0; k < english.conversions.size(); ++k) {
    bool mayBeText = pattern.valueMayBeText && english.conversions[k].kind == 's';
    const std::string* whole = mayBeText ? wholeText(values[k]) : nullptr;
    out += formatValue(english.conversions[k], whole != nullptr ? *whole : values[k]);
    out += english.literals[k + 1];
  }
  return out;
}

std::string EnglishTexts::translate(std::string_view cp932) const {
  if (const std::string* whole = wholeText(cp932)) return *whole;
  std::string out;
  std::vector<std::string> values;
  std::size_t position = 0;
  // Each pass moves on by at least one byte: a stored pattern begins with a literal that is not
  // empty, so its match never ends where it started.
  while (position < cp932.size()) {
    bool matched = false;
    for (const Pattern& pattern : patterns_) {
      // match clears the values first, so what a failed pattern left behind does not reach the
      // next one.
      std::size_t end = match(pattern, cp932, position, values);
      if (end == std::string_view::npos) continue;
      out += render(pattern, values);
      position = end;
      matched = true;
      break;
    }
    if (matched) continue;
    // A double-byte character passes whole, so no match begins on its second byte.
    auto byte = static_cast<unsigned char>(cp932[position]);
    bool pair = isLeadByte(byte) && position + 1 < cp932.size() &&
                isTrailByte(static_cast<unsigned char>(cp932[position + 1]));
    std::size_t length = pair ? 2 : 1;
    out.append(cp932.substr(position, length));
    position += length;
  }
  return out;
}

}  // namespace tonex
