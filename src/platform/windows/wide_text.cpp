#include "platform/windows/wide_text.h"

#include <windows.h>

#include "base/cp932.h"

namespace tonex {

std::wstring wideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring wideFromCp932(std::string_view cp932) { return wideFromUtf8(utf8FromCp932(cp932)); }

std::optional<std::string> cp932FromWide(std::wstring_view wide, char32_t* unwritable) {
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t code = wide[i];
    std::size_t units = 1;
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
      units = 2;
    }
    std::optional<std::string> one = cp932FromUtf8(utf8FromWide(wide.substr(i, units)));
    if (!one) {
      if (unwritable != nullptr) *unwritable = code;
      return std::nullopt;
    }
    out += *one;
    i += units - 1;
  }
  return out;
}

}  // namespace tonex
