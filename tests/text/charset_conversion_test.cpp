// The program's own code page 932 table against the system's converter (iconv "CP932"), from which
// it was generated: every code both ways, and the locale conversions that go through it.
#include "text/charset_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/clean_text.h"
#include "base/cp932.h"
#include "text/iconv_converter.h"

namespace tonex {
namespace {

// Code page 932 into `converter`'s character set straight through iconv, each byte or pair it stops on
// becoming one '?', as the program converted before it had a table of its own.
std::string iconvFromCp932(IconvConverter& converter, std::string_view cp932) {
  std::string out;
  std::size_t done = 0;
  while (done < cp932.size()) {
    bool stopped = false;
    converter.reset();
    done += converter.run(cp932.substr(done), out, stopped);
    if (!stopped) break;
    out += '?';
    auto byte = static_cast<unsigned char>(cp932[done]);
    bool pair = isLeadByte(byte) && done + 1 < cp932.size() &&
                isTrailByte(static_cast<unsigned char>(cp932[done + 1]));
    done += pair ? 2 : 1;
  }
  return out;
}

std::optional<std::string> iconvWhole(IconvConverter& converter, std::string_view text) {
  std::string out;
  bool stopped = false;
  converter.reset();
  converter.run(text, out, stopped);
  if (stopped) return std::nullopt;
  return out;
}

std::string bytes(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) text += static_cast<char>(v);
  return text;
}

// Any value up to 0x7FFFFFFF in the UTF-8 scheme, surrogates too, in its shortest form.
std::string utf8Form(char32_t c) {
  if (c < 0x80) return bytes({static_cast<unsigned>(c)});
  if (c < 0x800) return bytes({0xC0 | c >> 6, 0x80 | (c & 0x3F)});
  if (c < 0x10000) return bytes({0xE0 | c >> 12, 0x80 | (c >> 6 & 0x3F), 0x80 | (c & 0x3F)});
  return bytes({0xF0 | c >> 18, 0x80 | (c >> 12 & 0x3F), 0x80 | (c >> 6 & 0x3F), 0x80 | (c & 0x3F)});
}

TEST(Cp932Table, ReadsEveryOneAndTwoByteCodeAsTheSystemConverterDoes) {
  IconvConverter converter("UTF-8", "CP932");
  ASSERT_TRUE(converter.isOpen());
  for (unsigned first = 0; first < 256; ++first) {
    std::string one = bytes({first});
    ASSERT_EQ(utf8FromCp932(one), iconvFromCp932(converter, one)) << std::hex << first;
    for (unsigned second = 0; second < 256; ++second) {
      std::string two = bytes({first, second});
      ASSERT_EQ(utf8FromCp932(two), iconvFromCp932(converter, two)) << std::hex << first << ' ' << second;
    }
  }
  // Codes one after another, faults among them.
  for (std::string_view text : {"\x82\xA0\x95\x5C\\\xB1~\x81", "\x85\x40Z\x82 Z\xFF\x81\x7F\x81\x81",
                                "\xEA\xA4\xFA\x40\xFC\x4B\xFC\xFC\xA0\xE0"}) {
    EXPECT_EQ(utf8FromCp932(text), iconvFromCp932(converter, text));
  }
}

TEST(Cp932Table, WritesEveryCharacterAsTheSystemConverterDoes) {
  IconvConverter converter("CP932", "UTF-8");
  ASSERT_TRUE(converter.isOpen());
  std::size_t written = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {  // surrogates included: neither writes them
    std::string utf8 = utf8Form(c);
    std::optional<std::string> expected = iconvWhole(converter, utf8);
    ASSERT_EQ(cp932FromUtf8(utf8), expected) << std::hex << static_cast<unsigned>(c);
    if (expected) ++written;
  }
  EXPECT_GT(written, 9000u);
  // Texts that are no UTF-8, or end half a character.
  const std::string cases[] = {
      bytes({0x80}),
      bytes({0xBF, 0x41}),
      bytes({0xC0, 0x80}),
      bytes({0xC1, 0xBF}),
      bytes({0xE0, 0x80, 0x80}),
      bytes({0xE0, 0x9F, 0xBF}),
      bytes({0xF0, 0x80, 0x80, 0x80}),
      bytes({0xF4, 0x90, 0x80, 0x80}),
      bytes({0xF5, 0x80, 0x80, 0x80}),
      bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),
      bytes({0xFE}),
      bytes({0xFF}),
      bytes({0xE3, 0x81}),
      bytes({0x41, 0xE3}),
      bytes({0xE3, 0x41, 0x82}),
      bytes({0xF3, 0xA0, 0x80, 0x81, 0x41}),  // a language tag, which neither writes
  };
  for (const std::string& text : cases) EXPECT_EQ(cp932FromUtf8(text), iconvWhole(converter, text)) << text;
}

// A locale that is not UTF-8 goes through UTF-8, and comes out as the straight conversion did.
TEST(Cp932Table, OtherLocalesConvertAsTheStraightConversionDid) {
  for (const char* codeset : {"EUC-JP", "ISO-8859-1", "ANSI_X3.4-1968"}) {
    IconvConverter straight(codeset, "CP932");
    IconvConverter back("CP932", codeset);
    ASSERT_TRUE(straight.isOpen() && back.isOpen()) << codeset;
    for (unsigned first = 0; first < 256; ++first) {
      for (unsigned second = 0; second < 256; second += first >= 0x81 ? 1 : 17) {
        std::string two = bytes({first, second});
        std::string expected = iconvFromCp932(straight, two);
        ASSERT_EQ(fromCp932(two, codeset), expected) << codeset << ' ' << std::hex << first << ' ' << second;
        ASSERT_EQ(toCp932(expected, codeset), iconvWhole(back, expected)) << codeset << ' ' << expected;
      }
    }
  }
  EXPECT_EQ(fromCp932("\x82\xA0", "NO-SUCH-CHARSET"), "\x82\xA0");
  EXPECT_EQ(toCp932("A", "NO-SUCH-CHARSET"), std::nullopt);
  EXPECT_EQ(fromCp932("\x82\xA0", "utf8"), "\xE3\x81\x82");
}

}  // namespace
}  // namespace tonex
