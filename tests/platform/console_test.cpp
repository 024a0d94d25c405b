#include "platform/console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tonex {
namespace {

// A pipe that a Console writes into; the test reads what came out.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
  ~Pipe() {
    for (int end : ends_) {
      if (end >= 0) ::close(end);
    }
  }
  int writeEnd() const { return ends_[1]; }
  bool hasData() const {
    pollfd wait{ends_[0], POLLIN, 0};
    return ::poll(&wait, 1, 0) > 0;
  }
  // Everything written, once the write end is closed.
  std::string drain() {
    ::close(ends_[1]);
    ends_[1] = -1;
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }

 private:
  int ends_[2] = {-1, -1};
};

// Writes each piece and flushes after it, as the program does between a question and its key.
std::string throughConsole(const std::vector<std::string>& pieces, bool toUtf8) {
  Pipe pipe;
  {
    Console console(pipe.writeEnd(), toUtf8);
    for (const std::string& piece : pieces) {
      console.write(piece);
      console.flush();
    }
  }
  return pipe.drain();
}

TEST(Console, WithoutConversionTheBytesGoOutUnchanged) {
  std::string bytes = "\n\x82\xA0\x95\x5C\x80\xFF\x1B[2J\x82";
  EXPECT_EQ(throughConsole({bytes}, false), bytes);
}

TEST(Console, ConvertsCodePage932ToUtf8) {
  struct Case {
    std::vector<std::string> pieces;
    std::string utf8;
  } cases[] = {
      {{"\x82\xA0"}, "\xE3\x81\x82"},                        // あ
      {{"\x82", "\xA0"}, "\xE3\x81\x82"},                    // split across two writes
      {{"\x95\x5C\\\xB1~"}, "\xE8\xA1\xA8\\\xEF\xBD\xB1~"},  // 表, backslash, half-width ｱ, tilde
      {{"\x1B[2J\n"}, "\x1B[2J\n"},                          // the clear-screen sequence
      {{"A\x80"
        "B\xA0"
        "C\xFD"
        "D\xFF"},
       "A?B?C?D?"},  // bytes that are no character
      {{"\x85\x40"
        "Z"},
       "?Z"},               // a pair that names no character
      {{"\x82 Z"}, "? Z"},  // a lead byte without its pair
      {{"A\x82"}, "A?"},    // the text ends half a character
  };
  for (const Case& c : cases) EXPECT_EQ(throughConsole(c.pieces, true), c.utf8) << c.pieces[0];
}

TEST(Console, HoldsBackALeadByteUntilItsPairArrives) {
  Pipe pipe;
  Console console(pipe.writeEnd(), true);
  console.write("\x82");
  console.flush();
  EXPECT_FALSE(pipe.hasData());
  console.write("\xA0");
  console.flush();
  EXPECT_TRUE(pipe.hasData());
}

TEST(Console, KeepsOrderOverLongOutputInSmallPieces) {
  // Two bytes at a time over three-byte units: characters straddle pieces and the automatic flushes.
  std::string text;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    text +=
        "\x82\xA0"
        "a";
    expected +=
        "\xE3\x81\x82"
        "a";
  }
  Pipe pipe;
  {
    Console console(pipe.writeEnd(), true);
    for (size_t i = 0; i < text.size(); i += 2) console.write(text.substr(i, 2));
  }
  EXPECT_EQ(pipe.drain(), expected);
}

}  // namespace
}  // namespace tonex
