#include "platform/output_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_directory.h"

namespace tonex {
namespace {

// The lock file of one folder and base name of outputs, in a runtime folder of the test's own, while
// the lock is held; it goes with the lock.
TEST(OutputLock, IsNamedAfterTheFolderAndTheBaseNameInCapitals) {
  testing::TempDirectory outputs;
  testing::TempDirectory runtime;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string previous = saved != nullptr ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  struct stat folder {};
  ASSERT_EQ(::stat(outputs.path().c_str(), &folder), 0);
  const std::string prefix =
      "tonex-" + std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "-";
  struct Case {
    std::string name;  // the output as named
    std::string key;   // the lock file's name after the prefix
  };
  const std::vector<Case> cases = {
      {"out.rcp", "OUT.lock"},
      {"My Song.LOG", "MY%20SONG.lock"},
      {"\x83\x5C\x82\xA0.RCP", "%83%5C%82%A0.lock"},  // a double-byte character is kept as its bytes
      {std::string(70, 'a') + ".RCP", ""},            // too long: a hash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> files;
    {
      OutputLock lock = OutputLock::take(std::vector<std::string>{outputs.path() + "/" + c.name});
      EXPECT_TRUE(lock.held());
      for (const auto& entry : std::filesystem::directory_iterator(runtime.path())) {
        files.push_back(entry.path().filename().string());
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(runtime.path()));  // removed as the lock is released
    ASSERT_EQ(files.size(), 1U);
    ASSERT_EQ(files[0].rfind(prefix, 0), 0U) << files[0];
    std::string key = files[0].substr(prefix.size());
    if (c.key.empty()) {
      EXPECT_EQ(key.size(), std::string("#0123456789abcdef.lock").size()) << key;
      EXPECT_EQ(key[0], '#');
    } else {
      EXPECT_EQ(key, c.key);
    }
  }
  if (saved != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace tonex
