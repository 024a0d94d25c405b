// Windows: a character set is named as a code page ("CP437", "CP1252"), or UTF-8, which the program's
// own code page 932 table converts to and from; the other code pages go through Windows' converters.
#include "platform/charset_conversion.h"

#include <windows.h>

#include <cstdlib>

#include "base/cp932.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

bool isUtf8(std::string_view codeset) {
  std::string letters;
  for (char c : codeset) {
    if (c != '-' && c != '_') letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return letters == "UTF8" || letters == "CP65001";
}

// The code page that `codeset` names ("CP437" gives 437); 0 when it names none.
unsigned codePageOf(const std::string& codeset) {
  if (codeset.size() < 3 || (codeset[0] != 'C' && codeset[0] != 'c') ||
      (codeset[1] != 'P' && codeset[1] != 'p'))
    return 0;
  return static_cast<unsigned>(std::strtoul(codeset.c_str() + 2, nullptr, 10));
}

}  // namespace

std::string fromCp932(std::string_view cp932, const std::string& codeset) {
  if (isUtf8(codeset)) return utf8FromCp932(cp932);
  const unsigned codePage = codePageOf(codeset);
  if (codePage == 0 || codePage == 932) return std::string(cp932);
  const std::wstring wide = wideFromCp932(cp932);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, "?", nullptr);
  if (length <= 0) return std::string(cp932);
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, out.data(), length, "?", nullptr);
  return out;
}

std::optional<std::string> toCp932(std::string_view text, const std::string& codeset) {
  if (isUtf8(codeset)) return cp932FromUtf8(text);
  const unsigned codePage = codePageOf(codeset);
  if (codePage == 0) return std::nullopt;
  if (codePage == 932) return std::string(text);
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return cp932FromWide(wide);
}

}  // namespace tonex
