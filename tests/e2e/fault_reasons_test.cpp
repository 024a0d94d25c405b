// Where a fault is seen: repeated on standard error when standard output goes elsewhere, once at a
// terminal that shows both, and with the system's reason for an output that is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

// Standard output to /dev/null, as in `xargs -P8 tonex ... >/dev/null`: standard error still says
// which song failed and why; a "no" answer and the usage text add nothing there.
TEST(FaultReasons, AFaultIsRepeatedOnStandardErrorWhenStandardOutputGoesElsewhere) {
  Workspace ws;
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  const std::string missing = formatText(texts::kInputNotFound, "NOSUCH.RCP");
  RunResult fault =
      ws.runThrough({"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/null"}, {"--yes", "NOSUCH", "OUT"});
  EXPECT_EQ(fault.status, 1);
  EXPECT_EQ(fault.err, fixture::faultLine("NOSUCH.RCP", missing));
  EXPECT_EQ(fault.err, "tonex: NOSUCH.RCP: " + missing.substr(1, missing.size() - 2) + "\n");
  RunResult no = ws.run({"SONG"}, "n");
  EXPECT_EQ(no.status, 1);
  EXPECT_EQ(no.err, "");
  EXPECT_EQ(ws.run({"/H"}).err, "");
}

// A terminal that shows standard output and standard error gets the fault once.
TEST(FaultReasons, ATerminalShowsTheFaultOnce) {
  Workspace ws;
  RunResult result = ws.runOnTerminal({"--yes", "NOSUCH", "OUT"}, {"LC_ALL=C"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, formatText(texts::kInputNotFound, "NOSUCH.RCP"));
}

// An output refused in a folder that the user may not write names the system's reason.
TEST(FaultReasons, ARefusedOutputGivesTheSystemsReason) {
  Workspace ws;
  auto launcher = e2e::unprivilegedLauncher(ws);
  if (!launcher) GTEST_SKIP() << "running as root without setpriv: no unprivileged user to run as";
  ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
  ws.write("SONG.RCP", fixture::Song{}.bytes());
  std::filesystem::create_directory(ws.path() / "RO");
  std::filesystem::permissions(ws.path() / "RO", std::filesystem::perms(0555));
  RunResult result = ws.runThrough(*launcher, {"--yes", "SONG", "RO/OUT"});
  EXPECT_EQ(result.status, 1);
  const std::string refused = formatText(texts::kOpenFailed, "RO/OUT.RCP");
  EXPECT_TRUE(result.out.ends_with(refused)) << result.out;
  EXPECT_EQ(result.err, "tonex: " + formatText(texts::kOutputRefused, "RO/OUT.RCP", "Permission denied") +
                            "\n" + fixture::faultLine("SONG.RCP", refused));
  EXPECT_FALSE(ws.exists("RO/OUT.RCP"));
}

}  // namespace
}  // namespace tonex
