#include "base/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tonex {
namespace {

struct SplitCase {
  std::string name;
  std::string drive, directory, baseName, extension;
};

TEST(SplitFileName, GivesDriveDirectoryBaseAndExtension) {
  const SplitCase cases[] = {
      {"", "", "", "", ""},
      {"SONG", "", "", "SONG", ""},
      {"SONG.DAT", "", "", "SONG", ".DAT"},
      {"SONG.", "", "", "SONG", "."},
      {"A.B.C", "", "", "A.B", ".C"},
      {".\\SONG", "", ".\\", "SONG", ""},
      {"..\\SONGS\\SONG.RCP", "", "..\\SONGS\\", "SONG", ".RCP"},
      {"C:\\SONGS\\SONG.RCP", "C:", "\\SONGS\\", "SONG", ".RCP"},
      {"C:", "C:", "", "", ""},
      {"B:OUT", "B:", "", "OUT", ""},
      {"/ABS/PATH/SONG.RCP", "", "/ABS/PATH/", "SONG", ".RCP"},
      {"A/B\\C", "", "A/B\\", "C", ""},
      {"DIR.X\\SONG", "", "DIR.X\\", "SONG", ""},  // a dot in a directory is no extension
      {"\\", "", "\\", "", ""},
      {"X:Y:Z", "X:", "", "Y:Z", ""},
      // Shift-JIS: a second byte 0x5C is part of its character, never a separator.
      {"\x83\x5C.RCP", "", "", "\x83\x5C", ".RCP"},  // "so" in katakana
      {"\x95\x5C\\\x83\x5C\x83\x93\x83\x4F", "", "\x95\x5C\\", "\x83\x5C\x83\x93\x83\x4F", ""},
      {"C:\\\x8B\xC8\x95\x5C.DAT", "C:", "\\", "\x8B\xC8\x95\x5C", ".DAT"},
      {"\xB1\\X", "", "\xB1\\", "X", ""},  // a single-byte katakana is one character: '\' after it splits
      {"AB\x83", "", "", "AB\x83", ""},    // a lead byte at the end is kept
      {"\x83:X", "\x83:", "", "X", ""},    // ':' is never the second byte of a character
  };
  for (const SplitCase& c : cases) {
    FileNameParts parts = splitFileName(c.name);
    std::string label = ::testing::PrintToString(c.name);
    EXPECT_EQ(parts.drive, c.drive) << label;
    EXPECT_EQ(parts.directory, c.directory) << label;
    EXPECT_EQ(parts.baseName, c.baseName) << label;
    EXPECT_EQ(parts.extension, c.extension) << label;
  }
}

TEST(SplitFileName, NeverTruncatesAPart) {
  std::string directory = "\\" + std::string(300, 'D') + "\\";
  std::string base(200, 'B');
  std::string extension = "." + std::string(20, 'E');
  FileNameParts parts = splitFileName("C:" + directory + base + extension);
  EXPECT_EQ(parts.directory, directory);
  EXPECT_EQ(parts.baseName, base);
  EXPECT_EQ(parts.extension, extension);
}

TEST(WithExtension, ReplacesOrAddsTheExtension) {
  EXPECT_EQ(withExtension("SONG.DAT", ".RCP"), "SONG.RCP");
  EXPECT_EQ(withExtension("SONG", ".RCP"), "SONG.RCP");
  EXPECT_EQ(withExtension("A.B.C", ".RCP"), "A.B.RCP");
  EXPECT_EQ(withExtension("B:..\\DIR.X\\OUT", ".RCP"), "B:..\\DIR.X\\OUT.RCP");
  EXPECT_EQ(withExtension("\x83\x5C", ".RCP"), "\x83\x5C.RCP");
}

}  // namespace
}  // namespace tonex
