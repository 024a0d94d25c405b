// Conversions between code page 932 and the character set of the user's locale: the program's own code
// page 932 table (base/cp932.h), and for a locale that is not UTF-8 the system's converter (iconv)
// between UTF-8 and that character set (a system without one converts UTF-8 alone).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonex {

// `cp932` in the character set `codeset`. A byte that is no code page 932 character, a pair that names
// none, and a character that `codeset` cannot hold each become one '?'; the walk goes on. Without a
// converter on the system for `codeset` the bytes come back unchanged.
std::string fromCp932(std::string_view cp932, const std::string& codeset);

// `text`, held in `codeset`, as code page 932; nothing when a character has no code page 932 form or
// the text is not valid in `codeset`.
std::optional<std::string> toCp932(std::string_view text, const std::string& codeset);

}  // namespace tonex
