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
    EXPECT_FALSE(ws.exists("OUT.LOG"));  // written to the side
    log.commit();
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

// A device is no LOG; a full disk is found when the LOG is put in place, and a failed run keeps
// an old LOG and leaves what it wrote where there was none.
TEST(LogFile, ThatIsADeviceIsNotCreated) {
  fixture::Workspace ws;
  std::filesystem::create_symlink("/dev/full", ws.path() / "OUT.LOG");
  std::string name = (ws.path() / "OUT.LOG").string();
  try {
    LogFile::create(name);
    ADD_FAILURE() << "created";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(fixture::consoleText(end), formatText(texts::kLogNotCreated, name.c_str()));
  }
}

TEST(LogFile, OfAFailedRunIsLeftOnlyWhereThereWasNone) {
  fixture::Workspace ws;
  std::string name = (ws.path() / "OUT.LOG").string();
  {
    LogFile log = LogFile::create(name);
    log.write("partial\n");
    log.keepIfNew();
  }
  EXPECT_EQ(ws.read("OUT.LOG"), "partial\r\n");
  {
    LogFile log = LogFile::create(name);
    log.write("second\n");
    log.keepIfNew();
  }
  EXPECT_EQ(ws.read("OUT.LOG"), "partial\r\n");
}

}  // namespace
}  // namespace tonex
