// A first WebAssembly program over the stages: converts a few texts between code page 932 and UTF-8
// with the program's own table, sums up the conversions of every one- and two-byte code and of every
// character, and throws and catches an exception, which the browser build must keep. web/build.sh runs
// it under Node and compares what it prints with the native build of the same program.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/cp932.h"

namespace {

std::string hexOf(const std::string& bytes) {
  std::string text;
  char hex[4];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", c);
    text += hex;
  }
  return text;
}

// FNV-1a, over the texts one after another.
class Sum {
 public:
  void add(const std::string& text) {
    for (unsigned char c : text) hash_ = (hash_ ^ c) * 0x100000001B3u;
    hash_ = (hash_ ^ 0xFFu) * 0x100000001B3u;
  }
  unsigned long long value() const { return hash_; }

 private:
  unsigned long long hash_ = 0xCBF29CE484222325u;
};

std::string utf8Of(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

}  // namespace

int main() {
  Sum read;
  for (unsigned code = 0; code < 0x10000; ++code) {
    read.add(tonex::utf8FromCp932(std::string(1, static_cast<char>(code & 0xFF))));
    read.add(tonex::utf8FromCp932(std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}));
  }
  Sum written;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    std::optional<std::string> form = tonex::cp932FromUtf8(utf8Of(c));
    written.add(form ? *form : std::string("none"));
  }
  std::printf("read %016llX written %016llX\n", read.value(), written.value());
  std::printf("utf8 %s\n", hexOf(tonex::utf8FromCp932("\x83\x66\x83\x82\x8B\xC8\x80\xB1")).c_str());
  std::optional<std::string> back = tonex::cp932FromUtf8("\xE3\x83\x87\xE3\x83\xA2\xE6\x9B\xB2");
  std::printf("cp932 %s\n", back ? hexOf(*back).c_str() : "none");
  try {
    throw std::runtime_error("caught");
  } catch (const std::exception& e) {
    std::printf("exception %s\n", e.what());
  }
  return 0;
}
