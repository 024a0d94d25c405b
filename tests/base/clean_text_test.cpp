#include "base/clean_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonex {
namespace {

// Cleans `text` in a buffer two bytes longer, cleared to zero, as the callers hold their fields.
std::string cleaned(const std::string& text) {
  std::vector<unsigned char> buffer(text.begin(), text.end());
  buffer.resize(text.size() + 2, 0);
  cleanText(buffer);
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

struct CleanCase {
  std::string text;
  std::string expected;
};

TEST(CleanText, FollowsTheShiftJisByteClasses) {
  const CleanCase cases[] = {
      {"", ""},
      {"ABC   ", "ABC"},
      {"    ", ""},
      {" A B ", " A B"},
      {"\x82\xA0", "\x82\xA0"},                  // a double-byte character stays
      {"\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},  // second bytes that look like '\' too
      {"\x82 ", ""},                             // lead byte and a non-trail byte: two blanks, then trimmed
      {"AB\x82", "AB"},                          // a lead byte at the end becomes a blank
      {"\x82\x7F"
       "AB",
       "  AB"},  // the walk goes on after a damaged pair
      {"\x82\x0A"
       "AB\x07"
       "C",
       "  AB C"},
      {"AB\x07"
       "CD",
       "AB CD"},
      {"AB\x07\x07", "AB \x07"},  // only the first other byte is replaced, nothing is trimmed
      {"\xB1\xDF", "\xB1\xDF"},   // single-byte katakana stay
      {"A\x80\x01", "A \x01"},
      {"A\xA0", "A"},
      {"A\xFD"
       "B",
       "A B"},
      {"A\x7F", "A"},
      {"\xFF", ""},
      {"\x81\x40\x81\x40", "\x81\x40\x81\x40"},  // full-width blanks are not cut
  };
  for (const CleanCase& c : cases) {
    EXPECT_EQ(cleaned(c.text), c.expected) << ::testing::PrintToString(c.text);
  }
}

TEST(CleanText, LeavesBytesAfterTheTerminatingZeroAlone) {
  std::vector<unsigned char> buffer = {'A', ' ', 0, 'Z', 0x07, ' ', 0};
  cleanText(buffer);
  EXPECT_EQ(buffer, (std::vector<unsigned char>{'A', 0, 0, 'Z', 0x07, ' ', 0}));
}

TEST(CleanText, StaysInsideABufferWithoutAZero) {
  std::vector<unsigned char> buffer = {'A', 'B', ' ', 0x82};
  cleanText(buffer);
  EXPECT_EQ(buffer, (std::vector<unsigned char>{'A', 'B', 0, 0}));
}

TEST(CleanText, FieldsOfEveryFillAreTerminated) {
  const unsigned char full[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
  EXPECT_EQ(cleanedField(full, sizeof full), "ABCDEFGHIJKL");
  const unsigned char padded[12] = {'S', 'O', 'N', 'G', '.', 'C', 'M', '6', 0, 0, 0, 0};
  EXPECT_EQ(cleanedField(padded, sizeof padded), "SONG.CM6");
  const unsigned char cutCharacter[4] = {'A', 'B', 'C', 0x82};  // the field ends inside a character
  EXPECT_EQ(cleanedField(cutCharacter, sizeof cutCharacter), "ABC");
}

}  // namespace
}  // namespace tonex
