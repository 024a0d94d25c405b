// printf-style formatting over code page 932 bytes.
//
// The formats come from texts.h; their %-conversions are plain ASCII and no code page 932 byte is '%',
// so the C formatter handles them exactly as the texts specify ("%2i", "%-10s", "%3.3i", "%c").
// Text arguments are passed as const char* to zero-terminated byte strings.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tonex {

template <typename... Args>
std::string formatText(std::string_view format, Args... args) {
  // The texts are literals from the catalog, so they are zero-terminated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  int length = std::snprintf(nullptr, 0, format.data(), args...);
  if (length <= 0) return std::string();
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.data(), args...);
#pragma GCC diagnostic pop
  out.resize(static_cast<size_t>(length));
  return out;
}

// A text written "as a line": followed by one more line end.
inline std::string asLine(std::string_view text) {
  std::string out(text);
  out += '\n';
  return out;
}

}  // namespace tonex
