// The lock files of a run, seen from the outside: one for the outputs' folder and base name and one
// for the identity of every output that exists, and a run that cannot make one writes nothing. A
// lock file's name that leads nowhere (a dangling link, which the lock never follows) stands for a
// lock folder where no file can be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::RunResult;
using fixture::Workspace;

std::string identityOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
}

TEST(LockFiles, ALockFileThatCannotBeMadeMeansNothingIsWritten) {
  struct Case {
    const char* title;
    std::string output;                         // as named on the command line
    std::string (*poisoned)(const Workspace&);  // the lock file that cannot be made
  };
  const std::vector<Case> cases = {
      {"the folder and base name's", "OUT",
       [](const Workspace& ws) { return "tonex-" + identityOf(ws.path()) + "-OUT.lock"; }},
      // b/OUT.RCP is a/OUT.RCP through a second folder: its run takes the lock of that file.
      {"the identity of an output reached through another folder", "B/OUT",
       [](const Workspace& ws) { return "tonex-file-" + identityOf(ws.path() / "a" / "OUT.RCP") + ".lock"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    e2e::writePlayableSong(ws);
    fs::create_directories(ws.path() / "a");
    fs::create_directories(ws.path() / "b");
    ws.write("a/OUT.RCP", "the old output song");
    fs::create_hard_link(ws.path() / "a" / "OUT.RCP", ws.path() / "b" / "OUT.RCP");
    fs::create_hard_link(ws.path() / "a" / "OUT.RCP", ws.path() / "OUT.RCP");
    fs::create_directories(ws.path() / "locks");
    fs::create_symlink(ws.path() / "nowhere", ws.path() / "locks" / c.poisoned(ws));
    auto before = e2e::snapshot(ws);
    RunResult result =
        ws.run({"--yes", "SONG", c.output}, "", {"XDG_RUNTIME_DIR=" + (ws.path() / "locks").string()});
    EXPECT_EQ(result.status, 1) << result.out;
    std::string shown = c.output + ".RCP";
    EXPECT_EQ(result.err, "tonex: " +
                              formatText(texts::kLockUnavailable, shown.c_str(),
                                         (ws.path() / "locks").c_str(), std::strerror(ELOOP)) +
                              "\n");
    EXPECT_EQ(e2e::snapshot(ws), before);
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  }
}

}  // namespace
}  // namespace tonex
