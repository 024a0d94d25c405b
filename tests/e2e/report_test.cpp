// What a run reports: the console summary, the LOG header with the initial part values, and the
// timbre mapping listing at the end of the LOG, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "setup/cm6_image.h"

namespace tonex {
namespace {

using fixture::crlf;
using fixture::RunResult;
using fixture::sjis;
using fixture::Workspace;

// A setup of known values: LA parts 1..8 on channels 1..8, the rhythm part on 10, PCM parts 1..6 on
// 11..16, each system and the first parts with values that show every column's arithmetic.
fixture::SetupImage knownSetup() {
  fixture::SetupImage image;
  for (int part = 1; part <= 8; ++part) image.setLaChannel(part, static_cast<std::uint8_t>(part - 1));
  image.setLaChannel(9, 9);
  for (int part = 1; part <= 6; ++part) image.setPcmChannel(part, static_cast<std::uint8_t>(part + 9));
  image.set(cm6::kLaMasterTune, std::uint8_t{64});
  image.set(cm6::kLaMasterVolume, std::uint8_t{100});
  image.set(cm6::kLaReverbMode, std::uint8_t{0});
  image.set(cm6::kLaReverbTime, std::uint8_t{4});
  image.set(cm6::kLaReverbLevel, std::uint8_t{3});
  // LA part 1: memory timbre 5 named with ten characters (and two more bytes that are not the name).
  const std::size_t part1 = cm6::kLaPatchTemp;
  image.set(cm6::kLaPartProgram, std::uint8_t{12});
  image.set(part1, std::string_view("\x02\x05\x0C\x3C\x0C\x02\x01\x00\x64\x0A", 10));
  image.set(cm6::kLaTimbreTemp, "MyPiano123XY");
  image.set(cm6::kLaPartialReserve, std::uint8_t{4});
  // LA part 2: preset B63, centred, no shift; part 3: rhythm sound 10, panned right.
  const std::size_t part2 = part1 + 16;
  image.set(cm6::kLaPartProgram + 1, std::uint8_t{127});
  image.set(part2, std::string_view("\x01\x3F\x18\x32\x02\x00\x00\x00\x50\x07", 10));
  image.set(cm6::kLaTimbreTemp + 246, std::string_view("Bass\0Gone", 9));
  image.set(cm6::kLaPartialReserve + 1, std::uint8_t{2});
  image.set(part2 + 16, std::string_view("\x03\x0A\x18\x32\x00\x00\x00\x00\x00\x03", 10));
  // The rhythm part.
  const std::size_t rhythm = part1 + 8 * 16;
  image.set(rhythm, std::string_view("\x00\x00\x19\x31\x05\x00\x00\x00\x5A\x07", 10));
  image.set(cm6::kLaPartialReserve + 8, std::uint8_t{9});
  image.set(cm6::kPcmMasterTune, std::uint8_t{0});
  image.set(cm6::kPcmMasterVolume, std::uint8_t{90});
  image.set(cm6::kPcmReverbMode, std::uint8_t{2});
  image.set(cm6::kPcmReverbTime, std::uint8_t{0});
  image.set(cm6::kPcmReverbLevel, std::uint8_t{7});
  // PCM part 1: card tone 4; part 2: internal tone 83 with the key shifted down an octave.
  image.set(cm6::kPcmPatchTemp, std::string_view("\x01\x04\x0C\x32\x0C\x00\x00\x01\x01", 9));
  image.set(cm6::kPcmPatchTemp + 19, std::string_view("\x40\x64", 2));
  image.set(cm6::kPcmPartProgram, std::uint8_t{3});
  image.set(cm6::kPcmPartialReserve, std::uint8_t{8});
  image.set(cm6::kPcmPatchTemp + 21, std::string_view("\x00\x53\x00\x3C", 4));
  return image;
}

const char* const kKnownSetupValues =
    "各パート初期値\n"
    "\n"
    "LA  TUNE:440.0  VOLUME:100   REV  MODE:Room   TIME:5  LEVEL:3\n"
    "\n"
    "LA  M.CH  PRG  TIMBRE          VOL PAN rev key tune mode bend P.RE\n"
    " 1     1   12  I 5  MyPiano123 100  L3  ON -12   10    3   12    4\n"
    " 2     2  127  B63  Bass        80  C0 OFF   0    0    1    2    2\n"
    " 3     3    0  R10               0  R4 OFF   0    0    1    0    0\n"
    " 4     4    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 5     5    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 6     6    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 7     7    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 8     8    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " R    10  RHYTHM & SE           90           1   -1         5    9\n"
    "\n"
    "PCM TUNE:426.0  VOLUME: 90   REV  MODE:Plate  TIME:1  LEVEL:7\n"
    "\n"
    "PCM M.CH  PRG  TIMBRE          VOL PAN rev key tune mode bend P.RE\n"
    " 1    11    3  C004 CARD-5     100  64  ON   0    0    2   12    8\n"
    " 2    12    0  I083 Orche Hit    0   0 OFF -12   10    1    0    0\n"
    " 3    13    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 4    14    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 5    15    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 6    16    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    "\n"
    "\n";

TEST(Report, SummaryAndLogHeaderShowTheFilesTitleAndInitialPartValues) {
  Workspace ws;
  ws.write("KNOWN.CM6", knownSetup().bytes);
  fixture::Song song;
  song.title = "曲名 Title";  // blank padded to 64 bytes; the blanks are not shown
  song.title = sjis(song.title);
  song.setupField = "KNOWN.CM6";
  ws.write("SONG.RCP", song.bytes());
  RunResult result = ws.run({"SONG", "OUT"});
  ASSERT_EQ(result.status, 0) << result.out;
  const std::string rule(78, '-');
  EXPECT_EQ(result.out,
            sjis("\n\n\x1b[2J●●●　ＴＯＮＥＸ．ＥＸＥ　　Ｖｅｒｓｉｏｎ　１．０１　●●●\n\n" + rule +
                 "\n\n変換ファイル：SONG.RCP\n出力ファイル：OUT.RCP\n CM6ファイル：KNOWN.CM6"
                 "\n　　タイトル：曲名 Title\n\n" +
                 rule + "\n\n\n\n") +
                e2e::finishedConsole(""));
  const std::string header = sjis(
                                 "---  TONEX.EXE  Ver 1.01   LOG File  ---\n\n"
                                 " input file:SONG.RCP\n"
                                 "output file:OUT.RCP\n"
                                 "  tone file:KNOWN.CM6\n"
                                 "      Title:曲名 Title\n\n\n") +
                             sjis(kKnownSetupValues);
  // Every part set is flagged and nothing was played: each listing table has its heading only.
  EXPECT_EQ(ws.read("OUT.LOG"), e2e::logOf(header, e2e::emptySections(), e2e::listingOf({}, {}, {})));
}

// Without a CM-64 setup the header stops after the title and no listing ends the LOG; in LOG-only
// mode the output name is empty on the console and in the LOG.
TEST(Report, HeaderOfASongNotForACm64AndOfALogOnlyRun) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string keys;
    std::string setupField;
    std::string logName;
    std::string output;
    std::string setup;  // as the LOG shows it
    bool partValues;
  } cases[] = {
      {"setup field of another kind",
       {"SONG", "OUT"},
       "",
       "SONG.MID",
       "OUT.LOG",
       "OUT.RCP",
       "SONG.MID",
       false},
      {"/E", {"/E", "SONG", "OUT"}, "", "", "OUT.LOG", "OUT.RCP", "", false},
      {"LOG only", {"SONG"}, "y", "", "SONG.LOG", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", knownSetup().bytes);
    fixture::Song song;
    song.setupField = c.setupField;
    ws.write("SONG.RCP", song.bytes());
    RunResult result = ws.run(c.args, c.keys);
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string summary = e2e::summaryConsole("SONG.RCP", c.output, c.setup, "");
    EXPECT_NE(result.out.find(summary), std::string::npos) << result.out;
    const std::string names = e2e::logNames("SONG.RCP", c.output, c.setup, "");
    EXPECT_EQ(ws.read(c.logName), c.partValues ? e2e::logOf(names + sjis(kKnownSetupValues),
                                                            e2e::emptySections(), e2e::listingOf({}, {}, {}))
                                               : e2e::logOf(names, e2e::emptySections(), ""));
  }
}

// A setup for the listing: LA parts 1 and 2 on channels 1 and 2, the rhythm part on 10, PCM part 1
// on 11, with rhythm keys, LA patches and PCM patches of known values.
fixture::SetupImage listingSetup() {
  fixture::SetupImage image;
  image.setLaChannel(1, 0);
  image.setLaChannel(2, 1);
  image.setLaChannel(9, 9);
  image.setPcmChannel(1, 10);
  image.set(cm6::kLaTimbreMemory + 256 * 5, "Snare 1");
  auto key = [&image](int note, std::string_view setup) {
    image.set(208 + 4 * static_cast<std::size_t>(note), setup);
  };
  key(24, std::string_view("\x40\x00\x00\x00", 4));
  key(36, std::string_view("\x7F\x50\x0A\x01", 4));
  key(38, std::string_view("\x05\x64\x07\x00", 4));
  key(42, std::string_view("\x46\x5A\x03\x01", 4));
  image.set(cm6::kLaPatchMemory, std::string_view("\x00\x00\x1E\x2D\x0C\x03\x01", 7));
  image.setLaPatch(5, 1, 10);
  image.setLaPatch(9, 2, 5);
  image.set(cm6::kPcmPatchMemory + 19 * 2,
            std::string_view("\x01\x09\x0E\x32\x02\x00\x00\x00\x01\x03\x3C\x46", 12));
  image.setPcmPatch(3, 0, 10);
  return image;
}

// The listing shows each used rhythm key (24..108 only) and program with its setup and the NEW value
// from the maps of the lowest channel of its part set; the target decides which tables appear.
TEST(Report, MappingListingPerTarget) {
  using fixture::note;
  using fixture::programChange;
  const std::string rhythmRows =
      "        24  R 0  Acou BD     OFF    0  R7   24\n"
      "        36  R63  OFF          ON   80  L3   36\n"
      "        38  I 5  Snare 1     OFF  100  C0   40\n"
      "        42  R 6  Clsd HiHat   ON   90  R4    0\n"
      "       108  I 0              OFF    0  R7  108\n";
  // Program 5 is mapped on channel 2 only and 7 differently on both: channel 1's map is shown.
  const std::string laRows =
      "      0  A 0  AcouPiano1   ON   6   -5    4   12    8: 48\n"
      "      5  B10  Piccolo 1   OFF -24  -50    1    0        5\n"
      "      7  A 0  AcouPiano1  OFF -24  -50    1    0       30\n"
      "      9  I 5  Snare 1     OFF -24  -50    1    0        9\n";
  const std::string pcmRows =
      "      2  C009 CARD-10      ON   2    0    1    2    3    -4     6    1:  2\n"
      "      3  I010 E.Piano 1   OFF -12  -50    1    0    0   -64   -64        3\n";
  struct Case {
    const char* target;
    std::string listing;
  } cases[] = {
      {"/3", e2e::listingOf(rhythmRows, laRows, pcmRows)},
      {"/5", e2e::pcmListing(pcmRows)},
      {"/6", e2e::rhythmListing(rhythmRows) + e2e::laListing(laRows)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Workspace ws;
    ws.writeProgramFile("TONEX.CM6", listingSetup().bytes);
    ws.write("TAB.TBL",
             "CHSEL 1\nP 0 8:48\nP 7 30\nCHSEL 2\nP 5 20\nP 7 31\nCHSEL 10\nN 38 40\nN 42 0\n"
             "CHSEL 11\nP 2 1:2\n");
    fixture::Song song;
    song.tracks[0] = e2e::track(0, {programChange(0), programChange(9), note(60, 24, 20, 90)});
    song.tracks[1] = e2e::track(1, {programChange(5), programChange(7)});
    std::vector<fixture::Event> drums;
    for (int n : {20, 24, 36, 38, 42, 108, 110})
      drums.push_back(note(static_cast<std::uint8_t>(n), 24, 20, 90));
    song.tracks[2] = e2e::track(9, drums);
    song.tracks[3] = e2e::track(10, {programChange(2), programChange(3)});
    ws.write("SONG.RCP", song.bytes());
    RunResult result = ws.run({c.target, "/FTAB", "SONG", "OUT"});
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string log = ws.read("OUT.LOG");
    const std::string lastSection = crlf(e2e::sectionHead(18, 'M', 1, ""));
    ASSERT_TRUE(log.find(lastSection) != std::string::npos);
    EXPECT_EQ(log.substr(log.find(lastSection) + lastSection.size()), crlf(c.listing));
  }
}

}  // namespace
}  // namespace tonex
