// The bundled example converts with the command that the README gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/conversion_support.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples";

// The example files in the workspace's examples/ folder.
void copyExamples(const fixture::Workspace& ws) {
  fs::create_directory(ws.path() / "examples");
  for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL", "DEMO.PRT"}) {
    std::ifstream file(kExamples / name, std::ios::binary);
    ws.write(std::string("examples/") + name,
             std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  }
}

TEST(Example, ConvertsWithTheReadmeCommand) {
  if (!fs::exists(kExamples / "DEMO.RCP")) GTEST_SKIP() << "no example at " << kExamples;
  fixture::Workspace ws;
  copyExamples(ws);
  fixture::RunResult result = ws.run({"/Fexamples/DEMO", "examples/DEMO", "examples/DEMOOUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  std::string out = ws.read("examples/DEMOOUT.RCP");
  // The piano starts on the table's initial bank; its program 0 becomes 1 and its pan is reversed.
  std::string piano = e2e::trackOf(out, 1).substr(44, 12);
  EXPECT_EQ(piano, std::string("\xEB\x00\x00\x00\xEC\x00\x01\x00\xEB\x00\x0A\x61", 12));
  std::string log = ws.read("examples/DEMOOUT.LOG");
  EXPECT_NE(log.find("   1 M 3 PROGRAM   48    2: 49\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   1 M11 PROGRAM    5    8: 34\r\n"), std::string::npos) << log;
  // The header names the files and shows the setup's parts; the listing ends the LOG with what the
  // table made of each timbre.
  EXPECT_TRUE(
      log.starts_with("---  TONEX.EXE  Ver 1.01   LOG File  ---\r\n\r\n input file:EXAMPLES/DEMO.RCP\r\n"
                      "output file:EXAMPLES/DEMOOUT.RCP\r\n  tone file:DEMO.CM6\r\n"))
      << log;
  EXPECT_NE(log.find("\r\n 1     2    0  A 0  Acou Piano 100  C0  ON   0    0    1   12    3\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("\r\n        42  R 6  Clsd HiHat   ON   90  C0   44\r\n"), std::string::npos);
  EXPECT_TRUE(
      log.ends_with("\r\n      5  I005 A.Piano 6   OFF   0    0    1    0    0     0     0    8: 34\r\n"));
}

TEST(Example, EmbedsItsPartDataWithTheReadmeCommand) {
  if (!fs::exists(kExamples / "DEMO.PRT")) GTEST_SKIP() << "no example at " << kExamples;
  fixture::Workspace ws;
  copyExamples(ws);
  fixture::RunResult result =
      ws.run({"/Fexamples/DEMO", "/Iexamples/DEMO", "examples/DEMO", "examples/DEMOINTRO"});
  ASSERT_EQ(result.status, 0) << result.out;
  std::string out = ws.read("examples/DEMOINTRO.RCP");
  std::string part = ws.read("examples/DEMO.PRT").substr(8);
  EXPECT_EQ(e2e::trackOf(out, 1).substr(44, part.size()), part);
  // Two measures of rests open the strings' track.
  EXPECT_EQ(e2e::trackOf(out, 2).substr(44, 16),
            std::string("\x3C\xC0\x00\x00\xFD\x00\x00\x00\x3C\xC0\x00\x00\xFD\x00\x00\x00", 16));
}

TEST(Example, MidiFileCarriesTheSetupItsOutputSongNames) {
  if (!fs::exists(kExamples / "DEMO.CM6")) GTEST_SKIP() << "no example at " << kExamples;
  struct Case {
    std::vector<std::string> args;
    bool setup;  // /E keeps the header's DEMO.CM6; the CM-300 song (/3, the default) names none
  } cases[] = {{{"--smf", "/E", "examples/DEMO", "examples/DEMOE"}, true},
               {{"--smf", "/Fexamples/DEMO", "examples/DEMO", "examples/DEMOOUT"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    fixture::Workspace ws;
    copyExamples(ws);
    fixture::RunResult result = ws.run(c.args);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.err, "");
    fixture::SmfListing listing = fixture::readSmf(ws.read(c.args.back() + ".MID"));
    ASSERT_TRUE(listing.valid);
    ASSERT_GE(listing.tracks.size(), 2u);
    EXPECT_EQ(listing.tracks[1][0] == fixture::textMeta(0, 3, "SysEx from control file"), c.setup);
    if (c.setup) {
      EXPECT_EQ(listing.tracks[1][1], "0: F0 41 10 16 12 7F 00 00 00 01 F7");
      EXPECT_EQ(listing.tracks[1].size(), 1 + 103 + 1u);
    }
    // The title, then no memo line: all twelve hold zero bytes only.
    EXPECT_TRUE(listing.tracks[0][0].starts_with("0: FF 03 54 4F 4E 45 58 20 44 45 4D 4F"));
    EXPECT_TRUE(listing.tracks[0][1].starts_with("0: FF 58 ")) << listing.tracks[0][1];
  }
}

}  // namespace
}  // namespace tonex
