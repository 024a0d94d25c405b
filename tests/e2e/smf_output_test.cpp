// --smf: the MIDI file written beside the output song, with the same care as the song itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "song/smf/smf_renderer.h"
#include "support/fixture.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

using fixture::Workspace;
using Listing = std::vector<std::string>;

// A song with one note on track 1 (channel 1, "Piano") and no channel on the others, at timebase 48
// and 120 beats per minute.
fixture::Song noteSong() {
  fixture::Song song;
  for (fixture::Track& t : song.tracks) t.channel = 0xFF;
  song.tracks[0] = e2e::track(0, {fixture::note(0x3C, 10, 5, 100)}, "Piano");
  return song;
}

std::vector<std::uint8_t> playable(const fixture::Song& song) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[0x1C0] = 48;
  bytes[0x1C1] = 120;
  return bytes;
}

std::vector<std::string> filesIn(const Workspace& workspace) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(workspace.path())) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SmfOutput, RenderedFromTheConvertedSongBesideIt) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  // /S moves track 1 to the second port, so the MIDI file shows the converted song, not the input.
  fixture::RunResult run = workspace.run({"--smf", "/E", "/S", "song", "out"});
  EXPECT_EQ(run.status, 0);
  Workspace plain;  // the console is the same as without --smf
  plain.write("SONG.RCP", playable(noteSong()));
  EXPECT_EQ(run.out, plain.run({"/E", "/S", "song", "out"}).out);
  std::string midi = workspace.read("OUT.MID");
  std::string song = workspace.read("OUT.RCP");
  auto expected = smf::renderSmf(std::vector<std::uint8_t>(song.begin(), song.end()), {});
  ASSERT_TRUE(expected);
  EXPECT_EQ(midi, fixture::asString(*expected));
  fixture::SmfListing listing = fixture::readSmf(midi);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 2u);  // the other tracks are empty
  // The track name is the comment as its bytes stand, zeros after it included.
  EXPECT_EQ(listing.tracks[1], (Listing{fixture::textMeta(0, 3, std::string("Piano") + std::string(31, '\0')),
                                        "0: FF 21 01", "0: 90 3C 64", "5: 90 3C 00", "10: FF 2F"}));
}

TEST(SmfOutput, NoneWithoutAnOutputSong) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG"}, "Y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(filesIn(workspace), (std::vector<std::string>{"SONG.LOG", "SONG.RCP"}));
}

TEST(SmfOutput, UnknownTimingEndsTheRunAndLeavesBothFilesAsTheyWere) {
  Workspace workspace;
  fixture::Song song = noteSong();
  song.tracks[1] = e2e::track(0, {fixture::note(0x3C, 10, 5, 100), fixture::sameMeasure(0, 0x400)});
  workspace.write("SONG.RCP", playable(song));
  workspace.write("OUT.RCP", std::string("old song"));
  workspace.write("OUT.MID", std::string("old midi"));
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, "YY");
  EXPECT_EQ(run.status, 1);
  std::string message = formatText(texts::kSmfTimingUnknown, "SONG.RCP");
  ASSERT_GE(run.out.size(), message.size());
  EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);
  EXPECT_EQ(workspace.read("OUT.RCP"), "old song");
  EXPECT_EQ(workspace.read("OUT.MID"), "old midi");
  EXPECT_EQ(filesIn(workspace), (std::vector<std::string>{"OUT.LOG", "OUT.MID", "OUT.RCP", "SONG.RCP"}));
}

TEST(SmfOutput, AnExistingMidiFileIsAskedAbout) {
  const std::string question = formatText(texts::kAskOverwrite, "OUT.MID");
  for (const std::string answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    Workspace workspace;
    workspace.write("SONG.RCP", playable(noteSong()));
    workspace.write("OUT.MID", std::string("old midi"));
    fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, answer);
    EXPECT_EQ(run.out.substr(0, question.size() + 1), question + "\n");
    if (answer == "N") {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(workspace.read("OUT.MID"), "old midi");
      EXPECT_FALSE(workspace.exists("OUT.RCP"));
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(fixture::readSmf(workspace.read("OUT.MID")).valid);
    }
  }
}

TEST(SmfOutput, AMidiFileThatIsAFileTheRunReadsIsRefused) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  std::filesystem::create_hard_link(workspace.path() / "SONG.RCP", workspace.path() / "OUT.MID");
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, "Y");
  EXPECT_EQ(run.status, 1);
  std::string message = asLine(texts::kSameFile);
  ASSERT_GE(run.out.size(), message.size());
  EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);
  EXPECT_EQ(workspace.read("OUT.MID"), fixture::asString(playable(noteSong())));
  EXPECT_FALSE(workspace.exists("OUT.RCP"));
}

TEST(SmfOutput, SetupBlockWhenTheConvertedSongNamesTheSetupRead) {
  struct Case {
    const char* target;
    std::size_t tracks;  // the CM-300 song names no setup: no setup track
  } cases[] = {{"/5", 3}, {"/6", 3}, {"/3", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Workspace workspace;
    fixture::Song song = noteSong();
    song.setupField = "SONG.CM6";
    workspace.write("SONG.RCP", playable(song));
    workspace.write("SONG.CM6", e2e::partSetup().bytes);
    fixture::RunResult run = workspace.run({"--smf", c.target, "SONG", "OUT"});
    EXPECT_EQ(run.status, 0);
    fixture::SmfListing listing = fixture::readSmf(workspace.read("OUT.MID"));
    ASSERT_TRUE(listing.valid);
    ASSERT_EQ(listing.tracks.size(), c.tracks);
    if (c.tracks == 3) {
      EXPECT_EQ(listing.tracks[1][0], fixture::textMeta(0, 3, "SysEx from control file"));
      EXPECT_EQ(listing.tracks[2][1], "192: 90 3C 64");
    }
  }
}

}  // namespace
}  // namespace tonex
