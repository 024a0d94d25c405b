// Code page 932, the character set of the songs, the tables and the LOG, to and from UTF-8 without a
// converter of the system: the program's own table, generated at build time from the build machine's
// converter, so every build converts alike (a browser's C library has no code page 932 at all).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonex {

// `cp932` as UTF-8. A byte that is no character, and a pair that names none, each become one '?' (a
// first byte of a pair followed by a byte that can end one is taken as a pair); the walk goes on.
std::string utf8FromCp932(std::string_view cp932);

// `utf8` as code page 932; nothing when it is not valid UTF-8 (half a character included) or a
// character has no code page 932 form.
std::optional<std::string> cp932FromUtf8(std::string_view utf8);

}  // namespace tonex
