// The output song takes its name only when it is complete; a fault leaves the old file as it was.
#include "platform/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

std::size_t entryCount(const fixture::Workspace& ws) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(ws.path())) count += entry.path().filename() != "prog";
  return count;
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

void writeText(ReplacedFile& file, const std::string& text) {
  writeBlock(text.size(), "OUT.RCP", reinterpret_cast<const std::uint8_t*>(text.data()), file.file());
}

std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& end) {
    return end.message();
  }
  return "(no fault)";
}

TEST(ReplacedFile, ReplacesTheOutputWhenCommittedAndKeepsItsPermissions) {
  fixture::Workspace ws;
  std::string name = (ws.path() / "OUT.RCP").string();
  {
    ReplacedFile file(name);
    writeText(file, "new song");
    EXPECT_FALSE(ws.exists("OUT.RCP"));  // nothing under the name until the commit
    file.commit();
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "new song");
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(ws.path() / "OUT.RCP"), 0666u & ~mask);
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0640);
  {
    ReplacedFile file(name);
    writeText(file, "newer");
    file.commit();
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "newer");
  EXPECT_EQ(modeOf(ws.path() / "OUT.RCP"), 0640u);
  EXPECT_EQ(entryCount(ws), 1u);
}

TEST(ReplacedFile, LeavesAnExistingOutputAsItWasWithoutCommit) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  {
    ReplacedFile file((ws.path() / "OUT.RCP").string());
    writeText(file, "half");
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  EXPECT_EQ(entryCount(ws), 1u);
}

TEST(ReplacedFile, RefusesWhatCannotBeWrittenWithTheOpenMessage) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0444);
  std::string name = (ws.path() / "OUT.RCP").string();
  EXPECT_EQ(messageOf([&] { ReplacedFile file(name); }), formatText(texts::kOpenFailed, name.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  std::string missing = (ws.path() / "NO" / "OUT.RCP").string();
  EXPECT_EQ(messageOf([&] { ReplacedFile file(missing); }), formatText(texts::kOpenFailed, missing.c_str()));
  EXPECT_EQ(entryCount(ws), 1u);
}

TEST(ReplacedFile, AWriteThatFailsOnTheFinalFlushEndsTheRunAndKeepsTheOldFile) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  std::string name = (ws.path() / "OUT.RCP").string();
  // A file size limit makes the flush fail as a full disk would (the buffered write itself succeeds).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  std::string message = messageOf([&] {
    ReplacedFile file(name);
    writeText(file, std::string(100, 'x'));
    file.commit();
  });
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(message, formatText(texts::kWriteFailed, name.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  EXPECT_EQ(entryCount(ws), 1u);
}

}  // namespace
}  // namespace tonex
