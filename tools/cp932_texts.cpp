// Build-time tool: writes the header that holds every text of src/base/texts.def as code page 932 bytes.
//
// Usage: cp932_texts OUTPUT_HEADER
// Fails (exit status 1, nothing written) when a text has no exact code page 932 form.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct CatalogEntry {
  const char* name;
  std::string_view utf8;
};

const std::vector<CatalogEntry>& catalog() {
  static const std::vector<CatalogEntry> entries = {
#define TONEX_TEXT(name, text) {#name, text},
#include "base/texts.def"
#undef TONEX_TEXT
  };
  return entries;
}

bool toCp932(std::string_view utf8, std::string& out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(utf8);
  std::vector<char> buffer(in.size() * 2 + 16);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || inLeft != 0 || result != 0) return false;
  out.assign(buffer.data(), static_cast<size_t>(outPtr - buffer.data()));
  return true;
}

std::string cLiteral(const std::string& bytes) {
  std::string literal = "\"";
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    literal += hex;
  }
  literal += "\"";
  return literal;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_texts OUTPUT_HEADER\n");
    return 1;
  }
  std::string header =
      "// Generated from src/base/texts.def by tools/cp932_texts.cpp; do not edit.\n"
      "#pragma once\n#include <string_view>\nnamespace tonex::texts {\n";
  for (const CatalogEntry& entry : catalog()) {
    std::string bytes;
    if (!toCp932(entry.utf8, bytes)) {
      std::fprintf(stderr, "cp932_texts: %s has no code page 932 form\n", entry.name);
      return 1;
    }
    header += "inline constexpr std::string_view " + std::string(entry.name) + "{" + cLiteral(bytes) + ", " +
              std::to_string(bytes.size()) + "};\n";
  }
  header += "}  // namespace tonex::texts\n";
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << header;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cp932_texts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
