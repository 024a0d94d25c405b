#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/temp_directory.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

using testing::ScopedCurrentDirectory;
using testing::TempDirectory;

// The message with which `action` ended the run (status 1), or "(went on)" when it returned.
std::string endOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.status(), 1);
    return fixture::consoleText(end);
  }
  return "(went on)";
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileAccess : public ::testing::Test {
 protected:
  FileAccess() : inside_(scratch_.path()) {
    scratch_.makeFile("song.rcp", "0123456789");
    scratch_.makeDirectory("DIR.RCP");
    scratch_.makeFile("B:SONG.RCP", "0123456789");  // an ordinary POSIX name that a DOS name cannot reach
  }

  TempDirectory scratch_;
  ScopedCurrentDirectory inside_;
};

TEST_F(FileAccess, ReadsWholeBlocksOfAFileFoundIgnoringCase) {
  DataFile file = openDataFile(FileMode::Read, "SONG.RCP");
  std::array<std::uint8_t, 4> block{};
  readBlock(4, "SONG.RCP", block.data(), file);
  EXPECT_EQ(std::string(block.begin(), block.end()), "0123");
  file.seek(8);
  readBlock(2, "SONG.RCP", block.data(), file);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 2), "89");
}

TEST_F(FileAccess, AShortOrEmptyReadEndsTheRun) {
  const std::string readFailed = formatText(texts::kReadFailed, "SONG.RCP");
  std::array<std::uint8_t, 16> block{};
  for (std::size_t count : {std::size_t{11}, std::size_t{0}}) {
    DataFile file = openDataFile(FileMode::Read, "SONG.RCP");
    EXPECT_EQ(endOf([&] { readBlock(count, "SONG.RCP", block.data(), file); }), readFailed) << count;
  }
  DataFile file = openDataFile(FileMode::Read, "SONG.RCP");
  readBlock(10, "SONG.RCP", block.data(), file);
  EXPECT_EQ(endOf([&] { readBlock(1, "SONG.RCP", block.data(), file); }), readFailed);  // at the end
}

TEST_F(FileAccess, WhatCannotBeOpenedEndsTheRunNamingIt) {
  ASSERT_EQ(::chmod((scratch_.path() + "/song.rcp").c_str(), 0444), 0);
  // Only regular files are read; a FIFO without a writer would block the open, and one with a writer
  // or a device could give bytes without end.
  ASSERT_EQ(::mkfifo((scratch_.path() + "/pipe.rcp").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (scratch_.path() + "/ZERO.RCP").c_str()), 0);
  struct Case {
    FileMode mode;
    const char* name;
  } cases[] = {
      {FileMode::Read, "MISSING.RCP"}, {FileMode::Read, "DIR.RCP"},
      {FileMode::Read, "PIPE.RCP"},    {FileMode::Read, "ZERO.RCP"},
      {FileMode::Read, "B:SONG.RCP"},  // a drive cannot be reached
      {FileMode::Write, "B:SONG.RCP"}, {FileMode::Write, "NODIR\\OUT.RCP"},
      {FileMode::Write, "SONG.RCP"},  // read-only, also for a user whom the system would let write it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(endOf([&] { openDataFile(c.mode, c.name); }), formatText(texts::kOpenFailed, c.name)) << c.name;
  }
  EXPECT_EQ(contentOf("song.rcp"), "0123456789");
  EXPECT_EQ(contentOf("B:SONG.RCP"), "0123456789");
}

TEST_F(FileAccess, WritesANewFileAsSpelledOrEmptiesAnExistingOne) {
  const std::uint8_t bytes[] = {'A', 'B', 'C'};
  for (const char* name : {"NEW.RCP", "SONG.RCP"}) {
    DataFile file = openDataFile(FileMode::Write, name);
    writeBlock(sizeof bytes, name, bytes, file);
    writeBlock(0, name, bytes, file);
    EXPECT_TRUE(file.close());
  }
  EXPECT_EQ(contentOf("NEW.RCP"), "ABC");
  EXPECT_EQ(contentOf("song.rcp"), "ABC");
}

}  // namespace
}  // namespace tonex
