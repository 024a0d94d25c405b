// An interrupt removes the temporary files that exist at that moment and ends the program with the
// signal's own status; each case runs in a child process that the signal ends.
#include "platform/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/temporary_files.h"
#include "temp_directory.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

// The wait status of a child process that runs `action` and then exits with status 0.
int statusOfChild(const std::function<void()>& action) {
  pid_t child = ::fork();
  if (child == 0) {
    action();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(InterruptCleanup, EachSignalRemovesTheTemporaryFilesAndEndsTheProgramWithItsStatus) {
  testing::TempDirectory dir;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    std::string first = dir.path() + "/first.tmp";
    std::string second = dir.path() + "/second.tmp";
    int status = statusOfChild([&] {
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would leave a core file
      installInterruptCleanup();
      if (createRegisteredTemporary(first) < 0 || createRegisteredTemporary(second) < 0) ::_exit(3);
      ::raise(signal);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
  }
}

TEST(InterruptCleanup, ARenamedOrRemovedFileIsForgottenAndAnExistingOneNeverTaken) {
  testing::TempDirectory dir;
  std::string temporary = dir.path() + "/song.tmp";
  std::string target = dir.path() + "/SONG.RCP";
  dir.makeFile("other.tmp", "someone else's");
  int status = statusOfChild([&] {
    installInterruptCleanup();
    // A name that exists is not the program's: it is neither taken nor removed by the signal.
    if (createRegisteredTemporary(dir.path() + "/other.tmp") >= 0) ::_exit(3);
    if (createRegisteredTemporary(temporary) < 0 || !renameRegisteredTemporary(temporary, target)) ::_exit(4);
    if (createRegisteredTemporary(temporary) < 0) ::_exit(5);
    removeRegisteredTemporary(temporary);
    dir.makeFile("song.tmp", "made by someone else after the removal");
    ::raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::exists(temporary));
  EXPECT_TRUE(fs::exists(dir.path() + "/other.tmp"));
}

TEST(InterruptCleanup, ASignalIgnoredAtTheStartStaysIgnored) {
  testing::TempDirectory dir;
  std::string temporary = dir.path() + "/song.tmp";
  int status = statusOfChild([&] {
    ::signal(SIGHUP, SIG_IGN);
    installInterruptCleanup();
    if (createRegisteredTemporary(temporary) < 0) ::_exit(3);
    ::raise(SIGHUP);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(temporary));
}

// The files are made, renamed and removed relative to a handle of their folder: a folder moved
// during the run keeps none of them, by a removal, a rename or an interrupt.
TEST(InterruptCleanup, AFolderMovedMeanwhileKeepsNoTemporaryFile) {
  testing::TempDirectory dir;
  dir.makeDirectory("out");
  const std::string out = dir.path() + "/out/";
  int status = statusOfChild([&] {
    installInterruptCleanup();
    if (createRegisteredTemporary(out + "removed.tmp") < 0 ||
        createRegisteredTemporary(out + "renamed.tmp") < 0 ||
        createRegisteredTemporary(out + "interrupted.tmp") < 0) {
      ::_exit(3);
    }
    if (::rename(out.c_str(), (dir.path() + "/moved").c_str()) != 0) ::_exit(4);
    removeRegisteredTemporary(out + "removed.tmp");
    if (!renameRegisteredTemporary(out + "renamed.tmp", out + "SONG.RCP")) ::_exit(5);
    ::raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path() + "/moved")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"SONG.RCP"});
}

}  // namespace
}  // namespace tonex
