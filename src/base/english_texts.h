// Console output in English: bytes written from the original texts are turned into the English forms
// of the same texts.
//
// A chunk of console bytes that is one whole text without %-conversions (a progress text written on
// its own) becomes that text's English form. Otherwise every console text that holds a line end and
// has an English form different from its original is a pattern: its literal runs, with the values of
// its %-conversions between them. The chunk is read from the start; where a pattern matches, that
// text's English form is written with the same values, formatted by the English conversions; bytes
// that no pattern matches pass as they are. A value of %s never spans a line end, so one text cannot
// swallow the next. The summary's CM6 line is the one text whose value can be a text of its own (the
// word for "none" in place of a file name); there that word is shown in English too, while in every
// other text a value passes as it is, even when it happens to read like a text (a table line that
// holds only that word). Texts without a line end are never looked for inside a chunk, so a short
// word cannot be found inside a file name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format_pieces.h"

namespace tonex {

class EnglishTexts {
 public:
  EnglishTexts();  // compiles the patterns of the catalog once

  // `cp932` with every original text that it holds replaced by its English form.
  std::string translate(std::string_view cp932) const;

 private:
  struct Pattern {
    FormatPieces original;
    FormatPieces english;
    bool valueMayBeText = false;  // a %s value that is a whole text is shown in English
  };
  // The end of the match of `pattern` at `position` with its values, or npos when it does not match.
  static std::size_t match(const Pattern& pattern, std::string_view text, std::size_t position,
                           std::vector<std::string>& values);
  std::string render(const Pattern& pattern, const std::vector<std::string>& values) const;
  // The English form of `text` when it is one whole text without conversions, else nullptr.
  const std::string* wholeText(std::string_view text) const;

  std::vector<Pattern> patterns_;                                // longest first literal first
  std::vector<std::pair<std::string, std::string>> wholeTexts_;  // original, English
};

}  // namespace tonex
