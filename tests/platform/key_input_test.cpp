#include "platform/key_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/interrupt_cleanup.h"
#include "platform/temporary_files.h"
#include "temp_directory.h"

namespace tonex {
namespace {

// The keys read one after another from a pipe holding `input`, until the end of input.
std::vector<Key> keysFromPipe(const std::string& input) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  EXPECT_EQ(::write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(ends[1]);
  std::vector<Key> keys;
  for (;;) {
    keys.push_back(readKeyWithoutEcho(ends[0]));
    if (keys.back().kind == KeyKind::EndOfInput) break;
  }
  ::close(ends[0]);
  return keys;
}

TEST(KeyInputFromPipe, ReadsOneByteAtATime) {
  std::vector<Key> keys = keysFromPipe("y\x1B[A");
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].kind, KeyKind::Character);
  EXPECT_EQ(keys[0].byte, 'y');
  EXPECT_EQ(keys[1].kind, KeyKind::Escape);  // no terminal: no function keys, each byte is a key
  EXPECT_EQ(keys[2].byte, '[');
  EXPECT_EQ(keys[3].byte, 'A');
  EXPECT_EQ(keys[4].kind, KeyKind::EndOfInput);
}

TEST(KeyInputFromPipe, EmptyInputIsTheEnd) { EXPECT_EQ(keysFromPipe("")[0].kind, KeyKind::EndOfInput); }

// A pseudo-terminal: the program's side is `terminal`, the person's keyboard and screen is `keyboard`.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(keyboard_, 0);
    ASSERT_EQ(::grantpt(keyboard_), 0);
    ASSERT_EQ(::unlockpt(keyboard_), 0);
    terminal_ = ::open(::ptsname(keyboard_), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0);
    ASSERT_EQ(::tcgetattr(terminal_, &initial_), 0);
    ASSERT_NE(initial_.c_lflag & ECHO, 0u);
  }
  void TearDown() override {
    if (terminal_ >= 0) ::close(terminal_);
    if (keyboard_ >= 0) ::close(keyboard_);
  }

  bool echoOn() const {
    termios now{};
    ::tcgetattr(terminal_, &now);
    return (now.c_lflag & ECHO) != 0;
  }
  // Waits (at most a few seconds) until the reader has put the terminal into its key mode.
  bool waitForKeyMode() const {
    for (int i = 0; i < 5000; ++i) {
      if (!echoOn()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void type(const std::string& keys) const {
    ASSERT_EQ(::write(keyboard_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  bool screenShowsAnything() const {
    pollfd wait{keyboard_, POLLIN, 0};
    return ::poll(&wait, 1, 0) > 0;
  }
  // Reads one key on another thread while `keys` are typed once the terminal is in key mode.
  Key keyAfterTyping(const std::string& keys) {
    std::future<Key> key = std::async(std::launch::async, [this] { return readKeyWithoutEcho(terminal_); });
    EXPECT_TRUE(waitForKeyMode());
    type(keys);
    return key.get();
  }
  void expectTerminalRestored() const {
    termios now{};
    ASSERT_EQ(::tcgetattr(terminal_, &now), 0);
    EXPECT_EQ(now.c_lflag, initial_.c_lflag);
    EXPECT_EQ(now.c_cc[VMIN], initial_.c_cc[VMIN]);
  }

  int keyboard_ = -1;
  int terminal_ = -1;
  termios initial_{};
};

TEST_F(PseudoTerminal, ReadsAKeyWithoutEchoAndRestoresTheTerminal) {
  Key key = keyAfterTyping("y");
  EXPECT_EQ(key.kind, KeyKind::Character);
  EXPECT_EQ(key.byte, 'y');
  EXPECT_FALSE(screenShowsAnything());  // not echoed
  expectTerminalRestored();
}

TEST_F(PseudoTerminal, ArrowKeyIsAnotherKeyConsumedWhole) {
  EXPECT_EQ(keyAfterTyping("\x1B[A").kind, KeyKind::Other);
  EXPECT_FALSE(screenShowsAnything());
  expectTerminalRestored();
  // Nothing of the arrow key is left over for the next question.
  Key next = keyAfterTyping("n");
  EXPECT_EQ(next.kind, KeyKind::Character);
  EXPECT_EQ(next.byte, 'n');
}

TEST_F(PseudoTerminal, LoneEscapeIsEscape) {
  EXPECT_EQ(keyAfterTyping("\x1B").kind, KeyKind::Escape);
  expectTerminalRestored();
}

// Runs the reader in a child process (so a signal can end it) and waits for it to finish.
class ReaderProcess {
 public:
  // With a `temporary` name, the program's interrupt cleanup is installed and that file is made.
  explicit ReaderProcess(int terminal, bool ignoreHangUp, const std::string& temporary = "") {
    child_ = ::fork();
    if (child_ == 0) {
      if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
      if (!temporary.empty()) {
        installInterruptCleanup();
        if (createRegisteredTemporary(temporary) < 0) ::_exit(254);
      }
      Key key = readKeyWithoutEcho(terminal);
      ::_exit(key.kind == KeyKind::Character ? key.byte : 255);
    }
  }
  // The wait status, or -1 when the child did not end within a few seconds (it is then killed).
  int waitStatus() {
    for (int i = 0; i < 5000; ++i) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    return -1;
  }
  pid_t pid() const { return child_; }

 private:
  pid_t child_;
};

TEST_F(PseudoTerminal, SignalWhileWaitingEndsTheProgramWithEchoRestored) {
  testing::TempDirectory dir;
  const std::string temporary = dir.path() + "/song.tmp";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (bool cleanup : {false, true}) {
      SCOPED_TRACE(cleanup ? "with the interrupt cleanup and a temporary file" : "default actions");
      ReaderProcess reader(terminal_, false, cleanup ? temporary : "");
      ASSERT_GT(reader.pid(), 0);
      ASSERT_TRUE(waitForKeyMode());
      ::kill(reader.pid(), signal);
      int status = reader.waitStatus();
      ASSERT_TRUE(WIFSIGNALED(status)) << signal;
      EXPECT_EQ(WTERMSIG(status), signal);
      expectTerminalRestored();
      EXPECT_FALSE(std::filesystem::exists(temporary));
    }
  }
}

TEST_F(PseudoTerminal, IgnoredSignalGoesOnWaiting) {
  ReaderProcess reader(terminal_, true);
  ASSERT_GT(reader.pid(), 0);
  ASSERT_TRUE(waitForKeyMode());
  ::kill(reader.pid(), SIGHUP);
  type("y");
  int status = reader.waitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 'y');
  expectTerminalRestored();
}

}  // namespace
}  // namespace tonex
