// Console output in English: bytes written from the original texts are turned into the English forms
// of the same texts.
//
// Every console text of the catalog that has an English form different from its original is a
// pattern: its literal runs, with the values of its %-conversions between them. A chunk of console
// bytes is read from the start; where a text's pattern matches, that text's English form is written
// with the same values, formatted by the English conversions; bytes that no pattern matches pass as
// they are. A value of %s never spans a line end, so one text cannot swallow the next.
#pragma once

#include <string>
#include <string_view>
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
  };
  // The end of the match of `pattern` at `position` with its values, or npos when it does not match.
  static std::size_t match(const Pattern& pattern, std::string_view text, std::size_t position,
                           std::vector<std::string>& values);
  static std::string render(const FormatPieces& english, const std::vector<std::string>& values);

  std::vector<Pattern> patterns_;  // longest first literal first
};

}  // namespace tonex
