// Which CM6 setup belongs to the song: the /T name or the song header's setup field.
#include "convert/setup_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace tonex {
namespace {

struct Case {
  std::string option;  // /T name; empty: none
  std::string field;   // the 12 bytes of the header field (zero padded)
  std::uint8_t notCm64Before;
  std::string setupName;
  std::uint8_t notCm64After;
};

TEST(SetupName, IsChosenFromTheCommandLineOrTheSongHeader) {
  const std::vector<Case> cases = {
      {"", "SONG    .CM6", 0, "SONG.CM6", 0},
      {"", std::string(12, ' '), 0, "", 0},
      {"", std::string(12, '\0'), 0, "", 0},
      {"", "", 1, "", 1},  // no name leaves the mark as it was
      {"", "song.cm6", 0, "song.cm6", 0},
      {"", "SONG.MID", 0, "SONG.MID", 1},
      {"", "SONG", 0, "SONG", 1},
      {"", std::string("SO\0NG.CM6", 9), 0, "SONG.CM6", 0},
      {"", "AB\007CD.CM6", 0, "ABCD.CM6", 0},
      {"SETUP", "OTHER.MID", 0, "SETUP.CM6", 0},
      {"SETUP.DAT", "", 0, "SETUP.CM6", 0},
      {"TONES\\SETUP", "", 0, "TONES\\SETUP.CM6", 0},  // a /T name keeps its directory
      {"", "..\\UP.CM6", 0, "UP.CM6", 0},              // a header name keeps only its final component
      {"", "A:\\SETUP.CM6", 0, "SETUP.CM6", 0},
      {"", "/ETC/X.CM6", 0, "X.CM6", 0},
      {"", "C:X.CM6", 0, "X.CM6", 0},
      {"", "SUB\\:X.CM6", 0, "X.CM6", 0},  // a colon right after a separator ends the directory part too
      {"", "SUB\\", 0, "", 1},
      {"", "\x95\x5C.CM6", 0, "\x95\x5C.CM6", 0},  // 0x5C as a second byte is no separator
      {"", "\x07\x82/X.CM6", 0, "X.CM6", 0},       // 0x82 0x2F is no double-byte character
  };
  for (const Case& c : cases) {
    RcpHeader header{};
    std::copy(c.field.begin(), c.field.end(), header.begin() + kSetupNameOffset);
    TargetModule target = c.notCm64Before != 0 ? TargetModule::kNotCm64 : TargetModule::kCm300;
    SetupChoice choice = chooseSetupName(c.option, header, target);
    EXPECT_EQ(choice.setupName, c.setupName) << "/T" << c.option << " field " << c.field;
    EXPECT_EQ(choice.sourceIsCm64 ? 0 : 1, c.notCm64After) << "/T" << c.option << " field " << c.field;
  }
}

TEST(SetupName, AControlFileNameEndsAtItsFirstZeroByteWithoutTheBlanksAroundIt) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("SETUP.CM6\0M6", 12), "SETUP.CM6"},  // bytes left over from a longer name
      {"  SETUP.CM6  ", "SETUP.CM6"},
      {"SONG    .CM6", "SONG    .CM6"},  // blanks inside stay
      {std::string("\0SETUP.CM6", 10), ""},
      {std::string(12, ' '), ""},
      {"AB\tCD.GSD", "AB\tCD.GSD"},
      {"ABCDEFGH.CM6", "ABCDEFGH.CM6"},  // all twelve bytes, no zero byte after them
  };
  for (const auto& [field, name] : cases) {
    RcpHeader header{};
    std::copy(field.begin(), field.end(), header.begin() + kGsSetupNameOffset);
    header[kGsSetupNameOffset + kSetupNameSize] = 'X';  // the next field
    EXPECT_EQ(controlFileName(header, kGsSetupNameOffset), name) << field;
  }
}

}  // namespace
}  // namespace tonex
