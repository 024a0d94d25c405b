#include "base/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace tonex {
namespace {

// The catalog must come out as the exact code page 932 bytes, whatever the build machine's locale.
TEST(Texts, AreCodePage932Bytes) {
  EXPECT_EQ(std::string(texts::kReadFailed),
            "\n[%s]\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\n");
  // "ＳＮ－Ｕ" : the full-width hyphen is 81 7C in code page 932.
  EXPECT_NE(std::string(texts::kUsage).find("\x82\x72\x82\x6D\x81\x7C\x82\x74"), std::string::npos);
  EXPECT_EQ(std::string(texts::kLineEnd), "\n");
}

}  // namespace
}  // namespace tonex
