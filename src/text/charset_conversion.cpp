#include "text/charset_conversion.h"

#include "base/cp932.h"
#include "text/iconv_converter.h"

namespace tonex {
namespace {

constexpr char kReplacement = '?';

// Whether `codeset` names UTF-8, which the program's own code page 932 table converts to and from.
bool isUtf8(std::string_view codeset) {
  std::string letters;
  for (char c : codeset) {
    if (c != '-' && c != '_') letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return letters == "UTF8";
}

}  // namespace

std::string fromCp932(std::string_view cp932, const std::string& codeset) {
  if (isUtf8(codeset)) return utf8FromCp932(cp932);
  // Another character set: through UTF-8, each character that it cannot hold becoming one '?' (the
  // program's table gives one character for each code, so this is one '?' per code page 932 character).
  IconvConverter converter(codeset.c_str(), "UTF-8");
  if (!converter.isOpen()) return std::string(cp932);
  std::string utf8 = utf8FromCp932(cp932);
  std::string out;
  std::size_t done = 0;
  while (done < utf8.size()) {
    bool stopped = false;
    done += converter.run(std::string_view(utf8).substr(done), out, stopped);
    if (!stopped) break;
    out += kReplacement;
    ++done;
    while (done < utf8.size() && (static_cast<unsigned char>(utf8[done]) & 0xC0) == 0x80) ++done;
  }
  return out;
}

std::optional<std::string> toCp932(std::string_view text, const std::string& codeset) {
  if (isUtf8(codeset)) return cp932FromUtf8(text);
  IconvConverter converter("UTF-8", codeset.c_str());
  if (!converter.isOpen()) return std::nullopt;
  std::string utf8;
  bool stopped = false;
  converter.run(text, utf8, stopped);
  if (stopped) return std::nullopt;
  return cp932FromUtf8(utf8);
}

}  // namespace tonex
