#include "base/cp932.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "base/clean_text.h"
#include "base/cp932_table.h"

namespace tonex {
namespace {

namespace table = cp932_table;

constexpr char kReplacement = '?';

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at `at`, and how many bytes it takes; nothing when the bytes there are no character
// (a sequence cut short, a stray continuation byte, a longer form than needed, a surrogate, or a value
// beyond U+10FFFF).
std::optional<char32_t> nextUtf8(std::string_view utf8, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return first;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    c = first & 0x1Fu;
    least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    c = first & 0x0Fu;
    least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    c = first & 0x07u;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (utf8.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3Fu);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

}  // namespace

std::string utf8FromCp932(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  std::size_t at = 0;
  while (at < cp932.size()) {
    auto first = static_cast<unsigned char>(cp932[at]);
    char16_t c = table::kSingle[first];
    std::size_t length = 1;
    if (c == table::kNone && table::kLeadRow[first] != 0 && at + 1 < cp932.size()) {
      c = table::kPairs[table::kLeadRow[first] - 1][static_cast<unsigned char>(cp932[at + 1])];
      length = 2;
    }
    if (c != table::kNone) {
      appendUtf8(out, c);
      at += length;
      continue;
    }
    out += kReplacement;
    bool pair =
        isLeadByte(first) && at + 1 < cp932.size() && isTrailByte(static_cast<unsigned char>(cp932[at + 1]));
    at += pair ? 2 : 1;
  }
  return out;
}

std::optional<std::string> cp932FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::optional<char32_t> c = nextUtf8(utf8, at);
    if (!c) return std::nullopt;
    if (*c >= table::kSilentFirst && *c <= table::kSilentLast) continue;
    const char32_t* found =
        std::lower_bound(std::begin(table::kEncodedChars), std::end(table::kEncodedChars), *c);
    if (found == std::end(table::kEncodedChars) || *found != *c) return std::nullopt;
    std::uint16_t form = table::kEncodedForms[found - std::begin(table::kEncodedChars)];
    if (form > 0xFF) out += static_cast<char>(form >> 8);
    out += static_cast<char>(form & 0xFF);
  }
  return out;
}

}  // namespace tonex
