// Build-time tool: writes the header that holds every text of src/base/texts.def as code page 932 bytes,
// with the English forms of src/base/texts_en.def, a catalog that pairs the two and one identifier
// (TextId) per text, named as in texts.def.
//
// Usage: cp932_texts OUTPUT_HEADER
// Fails (exit status 1, nothing written) when a text has no exact code page 932 form, when an English
// entry names no text of texts.def or names one twice, or when an English form's %-conversions are not
// those of its original.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/format_pieces.h"

namespace {

// Turns the two .def files into lists by including them under macros that make each entry an
// initializer, then builds the header from those lists. main checks the English entries first,
// walks the original texts once, and collects three parts side by side: the original bytes, the
// English bytes and the catalog rows. The output file is opened only after the last text has
// passed, so a rejected text leaves an existing header as it was.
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

struct EnglishEntry {
  const char* name;
  bool shown;  // false: TONEX_NO_ENGLISH, a text that never reaches the console
  bool same;   // TONEX_SAME_IN_ENGLISH: the original, which must be ASCII, is the English form too
  std::string_view utf8;
};

const std::vector<EnglishEntry>& englishCatalog() {
  static const std::vector<EnglishEntry> entries = {
#define TONEX_ENGLISH(name, text) {#name, true, false, text},
#define TONEX_SAME_IN_ENGLISH(name) {#name, true, true, ""},
#define TONEX_NO_ENGLISH(name) {#name, false, false, ""},
#include "base/texts_en.def"
#undef TONEX_NO_ENGLISH
#undef TONEX_SAME_IN_ENGLISH
#undef TONEX_ENGLISH
  };
  return entries;
}

// Returns the first match, which is the only one because main has already rejected duplicate
// names; null means the text has no entry yet.
const EnglishEntry* englishOf(std::string_view name) {
  for (const EnglishEntry& entry : englishCatalog()) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// The English entries that name no text, or name one twice; empty when all are sound.
std::string englishEntryFaults() {
  std::string faults;
  for (std::size_t i = 0; i < englishCatalog().size(); ++i) {
    std::string_view name = englishCatalog()[i].name;
    bool known = false;
    for (const CatalogEntry& entry : catalog()) known = known || name == entry.name;
    if (!known) faults += std::string(name) + " names no text of texts.def; ";
    // Looking only at earlier entries reports each pair once; a name given three times yields
    // three messages.
    for (std::size_t j = 0; j < i; ++j) {
      if (name == englishCatalog()[j].name) faults += std::string(name) + " has two English entries; ";
    }
  }
  return faults;
}

bool toCp932(std::string_view utf8, std::string& out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(utf8);
  // A UTF-8 character has at least one byte and a code page 932 character at most two, so twice
  // the input is enough; the extra bytes keep the buffer from being empty for an empty text.
  std::vector<char> buffer(in.size() * 2 + 16);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A positive result counts characters that were converted in a way that cannot be reversed, so
  // it is refused like an error.
  if (result == static_cast<size_t>(-1) || inLeft != 0 || result != 0) return false;
  out.assign(buffer.data(), static_cast<size_t>(outPtr - buffer.data()));
  return true;
}

std::string cLiteral(const std::string& bytes) {
  std::string literal = "\"";
  // Each byte is escaped, even ASCII, because a \x escape takes in the hex digits that follow it.
  // The loop variable is unsigned, since a negative char would print as FFFFFF83 rather than 83.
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
  std::string faults = englishEntryFaults();
  if (!faults.empty()) {
    std::fprintf(stderr, "cp932_texts: %s\n", faults.c_str());
    return 1;
  }
  std::string header =
      "// Generated from src/base/texts.def and src/base/texts_en.def by tools/cp932_texts.cpp; do not "
      "edit.\n"
      "#pragma once\n#include <cstddef>\n#include <string_view>\n#include \"base/text_forms.h\"\n";
  // One identifier per text, named as in texts.def; its value is the text's place in the catalog.
  std::string identifiers = "namespace tonex {\nenum class TextId : unsigned short {\n";
  for (const CatalogEntry& entry : catalog()) identifiers += "  " + std::string(entry.name) + ",\n";
  identifiers += "};\n}  // namespace tonex\n";
  header += identifiers + "namespace tonex::texts {\n";
  std::string englishHeader = "namespace tonex::texts_en {\n";
  std::string table = "namespace tonex::texts {\ninline constexpr TextForms kTextCatalog[] = {\n";
  for (const CatalogEntry& entry : catalog()) {
    std::string bytes;
    if (!toCp932(entry.utf8, bytes)) {
      std::fprintf(stderr, "cp932_texts: %s has no code page 932 form\n", entry.name);
      return 1;
    }
    std::string name(entry.name);
    header += "inline constexpr std::string_view " + name + "{" + cLiteral(bytes) + ", " +
              std::to_string(bytes.size()) + "};\n";
    const EnglishEntry* english = englishOf(name);
    std::string use = english == nullptr ? "NoEnglishYet" : english->shown ? "Console" : "NotShown";
    std::string englishName = "std::string_view()";
    if (english != nullptr && english->shown) {
      std::string_view englishUtf8 = english->same ? entry.utf8 : english->utf8;
      bool ascii = true;
      for (char c : englishUtf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      if (english->same && !ascii) {
        std::fprintf(stderr, "cp932_texts: %s is not ASCII, so it needs an English form of its own\n",
                     entry.name);
        return 1;
      }
      std::string englishBytes;
      if (!toCp932(englishUtf8, englishBytes)) {
        std::fprintf(stderr, "cp932_texts: the English %s has no code page 932 form\n", entry.name);
        return 1;
      }
      if (tonex::conversionKinds(englishUtf8) != tonex::conversionKinds(entry.utf8)) {
        std::fprintf(stderr, "cp932_texts: the English %s has other %%-conversions than the original\n",
                     entry.name);
        return 1;
      }
      englishHeader += "inline constexpr std::string_view " + name + "{" + cLiteral(englishBytes) + ", " +
                       std::to_string(englishBytes.size()) + "};\n";
      englishName = "texts_en::" + name;
    }
    table += "    {\"" + name + "\", texts::" + name + ", " + englishName + ", TextUse::" + use + "},\n";
  }
  header += "}  // namespace tonex::texts\n";
  header += englishHeader + "}  // namespace tonex::texts_en\n";
  header += table +
            "};\n"
            "// The catalog entry of a text.\n"
            "inline constexpr const TextForms& formsOf(TextId id) {\n"
            "  return kTextCatalog[static_cast<std::size_t>(id)];\n}\n"
            "}  // namespace tonex::texts\n";
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << header;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cp932_texts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
