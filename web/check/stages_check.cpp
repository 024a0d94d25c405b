// A first WebAssembly program over the stages: converts a few texts between code page 932 and UTF-8
// with the program's own table, and throws and catches an exception, which the browser build must keep.
// web/build.sh runs it under Node and compares what it prints.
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

}  // namespace

int main() {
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
