// Build-time tool: writes the header that holds code page 932 as the build machine's iconv ("CP932")
// knows it, both ways, so the program converts code page 932 without a converter of the system (a
// browser's C library has none).
//
// Usage: cp932_table OUTPUT_HEADER
// Reading: every single byte, and every pair whose first byte iconv takes as the start of a longer
// character. Writing: every Unicode scalar value. Fails (exit status 1, nothing written) without a
// converter, or when a character of the converter does not fit the table's shape (outside the Basic
// Multilingual Plane, more than one character for one code, more than two bytes for one character,
// characters written as nothing that are not one range).
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A code point that no code page 932 code stands for: the table's "none".
constexpr char32_t kNone = 0xFFFF;

// One conversion with an open descriptor, reset before each.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (isOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

  // `in` converted whole; nothing when iconv stops on it (errno then tells why).
  std::optional<std::string> convert(const std::string& in, int& error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string copy = in;
    char buffer[64];
    char* inPtr = copy.data();
    size_t inLeft = copy.size();
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    error = errno;
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(outPtr - buffer));
  }

 private:
  iconv_t cd_;
};

// The one code point of a UTF-32LE text; nothing when it holds another number of them.
std::optional<char32_t> onlyCodePoint(const std::string& utf32) {
  if (utf32.size() != 4) return std::nullopt;
  char32_t c = 0;
  for (std::size_t i = 4; i-- > 0;) c = c << 8 | static_cast<unsigned char>(utf32[i]);
  return c;
}

std::string utf32Of(char32_t c) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += static_cast<char>(c >> (8 * i) & 0xFF);
  return text;
}

bool fail(const std::string& why) {
  std::fprintf(stderr, "cp932_table: %s\n", why.c_str());
  return false;
}

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

struct Table {
  std::vector<char32_t> single = std::vector<char32_t>(256, kNone);
  std::vector<unsigned char> leads;          // in order
  std::vector<std::vector<char32_t>> pairs;  // per lead byte, 256 second bytes
  std::vector<std::pair<char32_t, unsigned>>
      encodings;                 // in order of code point; forms above 0xFF take two bytes
  std::vector<char32_t> silent;  // characters written as nothing (language tags), in order
};

bool readTable(Table& table) {
  Converter decoder("UTF-32LE", "CP932");
  Converter encoder("CP932", "UTF-32LE");
  if (!decoder.isOpen() || !encoder.isOpen()) return fail("the system has no CP932 converter");
  auto decoded = [&](const std::string& code, int& error) -> std::optional<std::optional<char32_t>> {
    std::optional<std::string> out = decoder.convert(code, error);
    if (!out) return std::nullopt;
    return onlyCodePoint(*out);
  };
  for (unsigned b = 0; b < 256; ++b) {
    int error = 0;
    std::string code(1, static_cast<char>(b));
    auto c = decoded(code, error);
    if (c) {
      if (!*c || **c >= kNone) return fail("byte " + hex(b, 2) + " stands for no single BMP character");
      table.single[b] = **c;
      continue;
    }
    if (error != EINVAL) continue;  // no character, and no start of one
    table.leads.push_back(static_cast<unsigned char>(b));
    std::vector<char32_t> row(256, kNone);
    for (unsigned t = 0; t < 256; ++t) {
      code = std::string{static_cast<char>(b), static_cast<char>(t)};
      auto pair = decoded(code, error);
      if (!pair) {
        if (error == EINVAL) return fail("the pair " + hex(b, 2) + hex(t, 2) + " starts a longer character");
        continue;
      }
      if (!*pair || **pair >= kNone)
        return fail("the pair " + hex(b, 2) + hex(t, 2) + " stands for no single BMP character");
      row[t] = **pair;
    }
    table.pairs.push_back(std::move(row));
  }
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    int error = 0;
    std::optional<std::string> form = encoder.convert(utf32Of(c), error);
    if (!form) continue;
    if (form->empty()) {
      if (!table.silent.empty() && table.silent.back() + 1 != c)
        return fail("the characters written as nothing are not one range");
      table.silent.push_back(c);
      continue;
    }
    if (form->size() > 2)
      return fail("the character " + hex(static_cast<unsigned>(c), 4) + " takes no one- or two-byte form");
    unsigned value = static_cast<unsigned char>((*form)[0]);
    if (form->size() == 2) value = value << 8 | static_cast<unsigned char>((*form)[1]);
    if (form->size() == 2 && value < 0x100) return fail("a two-byte form starts with a zero byte");
    table.encodings.emplace_back(c, value);
  }
  return true;
}

std::string rowText(const std::vector<char32_t>& row, const char* indent) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) {
    text += i % 8 == 0 ? std::string(indent) : std::string(" ");
    text += hex(static_cast<unsigned>(row[i]), 4) + ",";
    if (i % 8 == 7) text += "\n";
  }
  return text;
}

std::string headerText(const Table& table) {
  std::string text =
      "// Generated at build time by tools/cp932_table.cpp from the build machine's iconv (\"CP932\"):\n"
      "// code page 932 both ways. Do not edit.\n"
      "#pragma once\n\n"
      "#include <cstdint>\n\n"
      "namespace tonex::cp932_table {\n\n"
      "// The code point that stands for no character.\n"
      "inline constexpr char16_t kNone = 0xFFFF;\n\n"
      "// The character of each single byte; kNone for a byte that is no character by itself.\n"
      "inline constexpr char16_t kSingle[256] = {\n";
  text += rowText(table.single, "    ");
  text +=
      "};\n\n// For each byte, 1 + its row in kPairs when it starts a two-byte character, else 0.\n"
      "inline constexpr std::uint8_t kLeadRow[256] = {\n";
  std::vector<unsigned> leadRow(256, 0);
  for (std::size_t i = 0; i < table.leads.size(); ++i) leadRow[table.leads[i]] = static_cast<unsigned>(i + 1);
  for (std::size_t i = 0; i < 256; ++i) {
    text += i % 16 == 0 ? "    " : " ";
    text += std::to_string(leadRow[i]) + ",";
    if (i % 16 == 15) text += "\n";
  }
  text += "};\n\n// The character of each first byte's 256 second bytes; kNone where the pair is none.\n";
  text += "inline constexpr char16_t kPairs[" + std::to_string(table.pairs.size()) + "][256] = {\n";
  for (std::size_t i = 0; i < table.pairs.size(); ++i) {
    text += "    {  // " + hex(table.leads[i], 2) + "\n" + rowText(table.pairs[i], "        ") + "    },\n";
  }
  text +=
      "};\n\n// Every character that has a code page 932 form, in order, and its form: one byte up to 0xFF,\n"
      "// else two, the first in the high byte.\n";
  std::string chars;
  std::string forms;
  for (std::size_t i = 0; i < table.encodings.size(); ++i) {
    chars += i % 8 == 0 ? "    " : " ";
    forms += i % 8 == 0 ? "    " : " ";
    chars += hex(static_cast<unsigned>(table.encodings[i].first), 4) + ",";
    forms += hex(table.encodings[i].second, 4) + ",";
    if (i % 8 == 7 || i + 1 == table.encodings.size()) {
      chars += "\n";
      forms += "\n";
    }
  }
  std::string count = std::to_string(table.encodings.size());
  text += "inline constexpr char32_t kEncodedChars[" + count + "] = {\n" + chars + "};\n";
  text += "inline constexpr std::uint16_t kEncodedForms[" + count + "] = {\n" + forms + "};\n\n";
  char32_t first = table.silent.empty() ? 1 : table.silent.front();
  char32_t last = table.silent.empty() ? 0 : table.silent.back();
  text += "// The characters that are written as nothing (first > last: none).\n";
  text += "inline constexpr char32_t kSilentFirst = " + hex(static_cast<unsigned>(first), 4) + ";\n";
  text += "inline constexpr char32_t kSilentLast = " + hex(static_cast<unsigned>(last), 4) + ";\n\n";
  text += "}  // namespace tonex::cp932_table\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table OUTPUT_HEADER\n");
    return 1;
  }
  Table table;
  if (!readTable(table)) return 1;
  std::string text = headerText(table);
  std::string temporary = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return fail("cannot write " + temporary) ? 0 : 1;
  }
  if (std::rename(temporary.c_str(), argv[1]) != 0) {
    std::remove(temporary.c_str());
    return fail(std::string("cannot write ") + argv[1]) ? 0 : 1;
  }
  return 0;
}
