#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "support/exit_text.h"
#include "support/fixture.h"

namespace tonex {
namespace {

TEST(LogFile, WritesCarriageReturnLineFeedAndShiftJisBytesAsTheyAre) {
  fixture::Workspace ws;
  std::string name = (ws.path() / "OUT.LOG").string();
  {
    LogFile log = LogFile::create(name);
    log.write("a\nb\n\n");
    log.write("\x95\x5C\x82\xA0\nend");
  }
  EXPECT_EQ(ws.read("OUT.LOG"), "a\r\nb\r\n\r\n\x95\x5C\x82\xA0\r\nend");
}

TEST(LogFile, ThatCannotBeCreatedEndsTheRun) {
  fixture::Workspace ws;
  std::string name = (ws.path() / "MISSING" / "OUT.LOG").string();
  try {
    LogFile::create(name);
    ADD_FAILURE() << "created";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.status(), 1);
    EXPECT_EQ(fixture::consoleText(end), formatText(texts::kLogNotCreated, name.c_str()));
  }
}

TEST(LogFile, ThatCannotBeWrittenWholeEndsTheRunWithTheWriteMessage) {
  fixture::Workspace ws;
  std::filesystem::create_symlink("/dev/full", ws.path() / "OUT.LOG");
  std::string name = (ws.path() / "OUT.LOG").string();
  for (std::size_t size : {std::size_t{10}, std::size_t{1} << 20}) {  // failing at the close, or at a write
    SCOPED_TRACE(size);
    try {
      LogFile log = LogFile::create(name);
      log.write(std::string(size, 'x'));
      log.close();
      ADD_FAILURE() << "written";
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.status(), 1);
      EXPECT_EQ(fixture::consoleText(end), formatText(texts::kWriteFailed, name.c_str()));
    }
  }
}

}  // namespace
}  // namespace tonex
