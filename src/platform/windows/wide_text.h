// Text between Windows' wide (UTF-16) form and the program's bytes. Names are held as code page 932
// bytes, as the DOS program held them, and converted with the program's own code page 932 table
// (base/cp932.h) at the wide file interface, so that a name means the same on every build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonex {

// UTF-8 as UTF-16 and back; an invalid sequence becomes U+FFFD.
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

// Code page 932 bytes as UTF-16 (a byte or pair that names no character becomes '?', which no
// Windows file name holds, so such a name is found nowhere).
std::wstring wideFromCp932(std::string_view cp932);

// UTF-16 as code page 932; nothing when a character has no code page 932 form, with the first such
// character (its code point) in `unwritable`.
std::optional<std::string> cp932FromWide(std::wstring_view wide, char32_t* unwritable = nullptr);

}  // namespace tonex
