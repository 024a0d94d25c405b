// A printf format of the text catalog split into its literal runs and its %-conversions.
//
// The catalog's formats use %s, %i (or %d) and %c, with flags, widths and precisions ("%-10s",
// "%3.3i"), and "%%" for a percent sign. A format splits into literal 0, conversion 0, literal 1, ...,
// conversion n-1, literal n; literals may be empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tonex {

struct FormatConversion {
  std::string spec;  // the whole conversion as written, such as "%-10s"
  char kind;         // 's', 'i' (also for %d) or 'c'
};

struct FormatPieces {
  std::vector<std::string> literals;  // always one more than conversions
  std::vector<FormatConversion> conversions;
};

// Splits `format`. A '%' that starts no conversion of the kinds above is kept as literal text.
inline FormatPieces splitFormat(std::string_view format) {
  FormatPieces pieces;
  pieces.literals.emplace_back();
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      pieces.literals.back() += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      pieces.literals.back() += '%';
      i += 2;
      continue;
    }
    std::size_t end = i + 1;
    while (end < format.size() &&
           std::string_view("-+ #0123456789.").find(format[end]) != std::string_view::npos) {
      ++end;
    }
    char kind = end < format.size() ? format[end] : '\0';
    if (kind == 'd') kind = 'i';
    if (kind != 's' && kind != 'i' && kind != 'c') {
      pieces.literals.back() += format[i++];
      continue;
    }
    pieces.conversions.push_back({std::string(format.substr(i, end + 1 - i)), kind});
    pieces.literals.emplace_back();
    i = end + 1;
  }
  return pieces;
}

// The kinds of the conversions in order ("si" for "[%s] line %i"): two formats that agree here take
// the same arguments.
inline std::string conversionKinds(std::string_view format) {
  std::string kinds;
  for (const FormatConversion& conversion : splitFormat(format).conversions) kinds += conversion.kind;
  return kinds;
}

}  // namespace tonex
