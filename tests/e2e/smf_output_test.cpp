// --smf: the MIDI file written beside the output song, with the same care as the song itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "player/playback_fixture.h"
#include "player/smf_renderer.h"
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

// Patches the timebase and the tempo straight into the serialised header, so it has to be the last
// step: the fixture song itself stays unchanged, and a later bytes() call lacks both values. 0x1C0
// holds the low byte of the timebase, so 48 here means a division of 48 as long as the high byte,
// kept elsewhere in the header, is zero.
std::vector<std::uint8_t> playable(const fixture::Song& song) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[0x1C0] = 48;
  bytes[0x1C1] = 120;
  return bytes;
}

// Names of the regular files directly in the workspace; subdirectories are neither listed nor
// entered. A directory iterator gives no fixed order, so the names are sorted to let tests compare
// them with a literal list.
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
  // The track name is the comment without the zero bytes that pad it.
  EXPECT_EQ(listing.tracks[1], (Listing{fixture::textMeta(0, 3, "Piano"), "0: FF 21 01", "0: 90 3C 64",
                                        "5: 90 3C 00", "10: FF 2F"}));
}

TEST(SmfOutput, NoneWithoutAnOutputSong) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  // The Y answers the question that a run without an output name asks before it makes only the
  // LOG.
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG"}, "Y");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(filesIn(workspace), (std::vector<std::string>{"SONG.LOG", "SONG.RCP"}));
}

// A song whose MIDI file would hold more than 64 MiB: 255 x 255 passes of 20 user exclusives that take
// no time, each a text and a SysEx of some fifty bytes in all.
std::vector<std::uint8_t> tooLongSong() {
  fixture::Song song = noteSong();
  std::vector<fixture::Event> events = {{0xF9, 0, 0, 0}, {0xF9, 0, 0, 0}};
  events.insert(events.end(), 20, fixture::Event{0x90, 0, 1, 2});
  events.insert(events.end(), 2, fixture::Event{0xF8, 255, 0, 0});
  song.tracks[1] = e2e::track(0, events);
  std::vector<std::uint8_t> bytes = playable(song);
  std::string exclusive = std::string(24, 'x') + std::string(23, '\x01') + "\xF7";
  std::copy(exclusive.begin(), exclusive.end(), bytes.begin() + 0x406);
  return bytes;
}

TEST(SmfOutput, UnknownTimingEndsTheRunAndLeavesBothFilesAsTheyWere) {
  fixture::Song outside = noteSong();
  outside.tracks[1] = e2e::track(0, {fixture::note(0x3C, 10, 5, 100), fixture::sameMeasure(0, 0x400)});
  // A timebase with the top bit of the MIDI file's division set, which would count SMPTE frames.
  std::vector<std::uint8_t> smpte = playable(noteSong());
  smpte[0x1C0] = 0x00;
  smpte[0x1E7] = 0x80;
  const std::string unknown = formatText(texts::kSmfTimingUnknown, "SONG.RCP");
  const struct {
    const char* name;
    std::vector<std::uint8_t> song;
    std::string message;
  } cases[] = {
      {"a same-measure event outside its track", playable(outside), unknown},
      {"a timebase of 0x8000", smpte, unknown},
      // Never a file cut short: the run ends as for unknown timing.
      {"a MIDI file of more than 64 MiB", tooLongSong(), formatText(texts::kSmfTooLong, "SONG.RCP")}};
  for (const auto& [name, song, message] : cases) {
    SCOPED_TRACE(name);
    Workspace workspace;
    workspace.write("SONG.RCP", song);
    workspace.write("OUT.RCP", std::string("old song"));
    workspace.write("OUT.MID", std::string("old midi"));
    fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, "YY");
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.out.size(), message.size());
    EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);
    EXPECT_EQ(workspace.read("OUT.RCP"), "old song");
    EXPECT_EQ(workspace.read("OUT.MID"), "old midi");
    EXPECT_EQ(filesIn(workspace), (std::vector<std::string>{"OUT.LOG", "OUT.MID", "OUT.RCP", "SONG.RCP"}));
  }
}

TEST(SmfOutput, AnExistingMidiFileIsAskedAbout) {
  const std::string question = formatText(texts::kAskOverwrite, "OUT.MID");
  for (const std::string answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    Workspace workspace;
    workspace.write("SONG.RCP", playable(noteSong()));
    workspace.write("OUT.MID", std::string("old midi"));
    fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, answer);
    // OUT.RCP does not exist here, so the MIDI question has to be the very first output. substr
    // cuts a short output without throwing, so no size check is needed.
    EXPECT_EQ(run.out.substr(0, question.size() + 1), question + "\n");
    if (answer == "N") {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(workspace.read("OUT.MID"), "old midi");
      // An N to the MIDI question stops the song as well, not just the MIDI file.
      EXPECT_FALSE(workspace.exists("OUT.RCP"));
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(fixture::readSmf(workspace.read("OUT.MID")).valid);
    }
  }
}

TEST(SmfOutput, AMidiFileThatCannotBeWrittenLeavesNoSongEither) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  workspace.write("OUT.MID", std::string("old midi"));
  // Replaces the whole permission set, which takes the write bit away. The file still exists, so
  // the run asks first and fails only after the Y.
  std::filesystem::permissions(workspace.path() / "OUT.MID", std::filesystem::perms::owner_read);
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, "Y");
  EXPECT_EQ(run.status, 1);
  std::string message = formatText(texts::kOpenFailed, "OUT.MID");
  ASSERT_GE(run.out.size(), message.size());
  EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);
  EXPECT_EQ(workspace.read("OUT.MID"), "old midi");
  // The song has no obstacle of its own; it must be absent because the two outputs stand or fall
  // together.
  EXPECT_FALSE(workspace.exists("OUT.RCP"));
}

TEST(SmfOutput, AMidiFileThatIsAFileTheRunReadsIsRefused) {
  Workspace workspace;
  workspace.write("SONG.RCP", playable(noteSong()));
  // A hard link gives the input a second, unrelated name, so the refusal cannot come from
  // comparing names.
  std::filesystem::create_hard_link(workspace.path() / "SONG.RCP", workspace.path() / "OUT.MID");
  fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"}, "Y");
  EXPECT_EQ(run.status, 1);
  std::string message = asLine(texts::kSameFile);
  ASSERT_GE(run.out.size(), message.size());
  EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);
  // Both names share one content, so this also shows that the input song survived.
  EXPECT_EQ(workspace.read("OUT.MID"), fixture::asString(playable(noteSong())));
  EXPECT_FALSE(workspace.exists("OUT.RCP"));
}

// Songs damaged where playing them is steered: lying sizes, channels out of range, tracks without an
// end, loops that would play without end. Each run ends with a finished song and a well-formed MIDI
// file beside it, or with its fault's message and neither file, and never a temporary file.
TEST(SmfOutput, HostileSongsGiveAWellFormedFileOrTheirMessage) {
  using fixture::Event;
  using fixture::note;
  fixture::Song rich;
  rich.tracks[0] = e2e::track(
      0, {fixture::programChange(5), note(60, 48, 40, 100), fixture::measureEnd(), note(62, 48, 60, 100),
          fixture::sameMeasure(0, 44), fixture::channelChange(19), note(64, 48, 40, 100)});
  rich.tracks[1] = e2e::track(9, {note(36, 24, 20, 90), fixture::measureEnd(), fixture::sameMeasure(0, 44)});
  rich.tracks[2] = e2e::track(255, {Event{0xF6, 0, 'h', 'i'}, Event{0xF7, 0, ' ', ' '}, note(60, 1, 1, 1)});
  std::vector<Event> timeless(2, Event{0xF9, 0, 0, 0});
  timeless.push_back(note(60, 0, 1, 100));
  timeless.insert(timeless.end(), 2, Event{0xF8, 255, 0, 0});
  rich.tracks[3] = e2e::track(1, timeless);
  std::vector<fixture::Song> songs;
  for (int size : {0, 43, 44, 45, 47, 60, 64, 4000, 65535}) {
    fixture::Song lying = rich;
    lying.tracks[0].sizeOverride = static_cast<std::uint16_t>(size);
    lying.trailing = std::vector<std::uint8_t>(5000, 0xF8);
    songs.push_back(lying);
  }
  for (int channel = 32; channel <= 254; channel += 37) {
    fixture::Song song = rich;
    song.tracks[0].channel = static_cast<std::uint8_t>(channel);
    song.tracks[4] =
        e2e::track(0, {fixture::channelChange(static_cast<std::uint8_t>(channel)), note(60, 1, 1, 1)});
    songs.push_back(song);
  }
  for (int end : {0x00, 0xFF}) {
    fixture::Song song = rich;
    for (fixture::Track& t : song.tracks) {
      t.endWithEndOfTrack = false;
      if (end != 0) t.events.push_back(Event{0xFF, 0, 0, 0});
    }
    songs.push_back(song);
  }
  const std::vector<std::string> faults = {formatText(texts::kReadFailed, "SONG.RCP"),
                                           asLine(texts::kTrackTooLarge),
                                           formatText(texts::kSmfTimingUnknown, "SONG.RCP")};
  int finished = 0;
  for (std::size_t i = 0; i < songs.size(); ++i) {
    SCOPED_TRACE(i);
    Workspace workspace;
    workspace.write("SONG.RCP", playable(songs[i]));
    fixture::RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"});
    EXPECT_TRUE(e2e::temporaryFiles(workspace).empty());
    if (run.status == 0) {
      ++finished;
      EXPECT_TRUE(workspace.exists("OUT.RCP"));
      EXPECT_TRUE(fixture::readSmf(workspace.read("OUT.MID")).valid);
      continue;
    }
    ASSERT_EQ(run.status, 1);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
      return run.out.size() >= fault.size() && run.out.substr(run.out.size() - fault.size()) == fault;
    })) << run.out;
    EXPECT_FALSE(workspace.exists("OUT.MID"));
    EXPECT_FALSE(workspace.exists("OUT.RCP"));
  }
  EXPECT_GT(finished, 5);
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
      // Index 0 is the track name, so the note comes second. It starts at tick 192, four beats of
      // 48, instead of 0, since the setup block comes first.
      EXPECT_EQ(listing.tracks[2][1], "192: 90 3C 64");
    }
  }
}

// The MIDI file plays the output song as a sequencer would: with the setups its header names,
// looked for in the input song's folder whatever the case of their names, whether or not the
// conversion read them. One that cannot be used is left out with a line on standard error.
TEST(SmfOutput, SetupsTheOutputSongNamesAreFoundBesideTheInputSong) {
  const std::string cm6 = fixture::asString(fixture::SetupImage{}.bytes);
  const std::string gsd = fixture::asString(fixture::gsSetupFile());
  std::string notGs = gsd;
  notGs[0x0E] = 'X';
  std::string mt32 = cm6;
  mt32.replace(0x12, 5, "MT-32");
  std::string notCm6 = cm6;
  notCm6[0x10] = 'X';
  const std::string mtReset = "0: F0 41 10 16 12 7F 00 00 00 01 F7";
  const std::string gsReset = "0: F0 41 10 42 12 40 00 7F 00 41 F7";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string cm6Field, gsdField;
    std::vector<std::pair<std::string, std::string>> files;
    std::string first;  // the setup track's first message, or empty for no setup track
    std::string err;
  } cases[] = {
      {"CM6 named in small letters", {"/E"}, "song.cm6", "", {{"SONG.CM6", cm6}}, mtReset, ""},
      {"CM6 missing",
       {"/E"},
       "GONE.CM6",
       "",
       {},
       "",
       "tonex: [GONE.CM6] cannot be read, so the MIDI file goes without its setup\n"},
      // A name ends at its first zero byte (what follows is left over from a longer one), and the
      // blanks around it do not count.
      {"CM6 name with bytes after its end",
       {"/E"},
       std::string("SONG.CM6\0M6", 11),
       "",
       {{"SONG.CM6", cm6}},
       mtReset,
       ""},
      {"CM6 name between blanks", {"/E"}, "  SONG.CM6  ", "", {{"SONG.CM6", cm6}}, mtReset, ""},
      {"CM6 made on an MT-32", {"/E"}, "SONG.CM6", "", {{"SONG.CM6", mt32}}, mtReset, ""},
      {"CM6 too short",
       {"/E"},
       "SONG.CM6",
       "",
       {{"SONG.CM6", cm6.substr(0, 0x5842)}},
       "",
       "tonex: [SONG.CM6] is not a CM6 setup file, so the MIDI file goes without it\n"},
      {"CM6 of zero bytes",
       {"/E"},
       "SONG.CM6",
       "",
       {{"SONG.CM6", std::string(cm6.size(), '\0')}},
       "",
       "tonex: [SONG.CM6] is not a CM6 setup file, so the MIDI file goes without it\n"},
      {"CM6 without its signature",
       {"/5"},
       "SONG.CM6",
       "",
       {{"SONG.CM6", notCm6}},
       "",
       "tonex: [SONG.CM6] is not a CM6 setup file, so the MIDI file goes without it\n"},
      {"CM6 named, another read with /T",
       {"/5", "/TOTHER"},
       "SONG.CM6",
       "",
       {{"OTHER.CM6", cm6}},
       "",
       "tonex: [SONG.CM6] cannot be read, so the MIDI file goes without its setup\n"},
      {"GSD", {"/E"}, "", "SONG.GSD", {{"Song.Gsd", gsd}}, gsReset, ""},
      {"GSD and CM6", {"/E"}, "SONG.CM6", "SONG.GSD", {{"SONG.GSD", gsd}, {"SONG.CM6", cm6}}, gsReset, ""},
      {"GSD without its signature",
       {"/E"},
       "SONG.CM6",
       "SONG.GSD",
       {{"SONG.GSD", notGs}, {"SONG.CM6", cm6}},
       mtReset,
       "tonex: [SONG.GSD] is not a GS setup file, so the MIDI file goes without it\n"},
      {"GSD missing",
       {"/E"},
       "",
       "GS.GSD",
       {},
       "",
       "tonex: [GS.GSD] cannot be read, so the MIDI file goes without its setup\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace workspace;
    fixture::Song song = noteSong();
    song.setupField = c.cm6Field;
    std::vector<std::uint8_t> bytes = playable(song);
    std::copy(c.gsdField.begin(), c.gsdField.end(), bytes.begin() + 0x1D6);
    workspace.write("SONG.RCP", bytes);
    for (const auto& [name, content] : c.files) workspace.write(name, content);
    std::vector<std::string> args = {"--smf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"SONG", "OUT"});
    fixture::RunResult run = workspace.run(args, "", {"LC_ALL=C", "LANGUAGE=en"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.err, c.err);
    fixture::SmfListing listing = fixture::readSmf(workspace.read("OUT.MID"));
    ASSERT_TRUE(listing.valid);
    ASSERT_GE(listing.tracks.size(), 2u);
    bool setupTrack = listing.tracks[1][0] == fixture::textMeta(0, 3, "SysEx from control file");
    EXPECT_EQ(setupTrack, !c.first.empty());
    if (setupTrack) {
      EXPECT_EQ(listing.tracks[1][1], c.first);
    }
  }
}

}  // namespace
}  // namespace tonex
