// The song held in memory, and the pre-scan and the track conversion run on it in-process, their
// console messages and LOG text caught in memory.
#include "song/song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/text_sinks.h"
#include "base/texts.h"
#include "printout/log_writer.h"
#include "song/prescan.h"
#include "song/track_conversion.h"
#include "support/exit_text.h"
#include "support/fixture.h"
#include "text/message_renderer.h"

namespace tonex {
namespace {

using fixture::note;
using fixture::programChange;

std::string readFailed() { return formatText(texts::kReadFailed, "SONG.RCP"); }

// The console text of `messages`, as the console shows it under the C locale.
std::string shown(const MessageList& messages) {
  const MessageRenderer renderer;
  std::string text;
  for (const Message& m : messages.messages()) text += renderer.forConsole(m);
  return text;
}

std::string trackNumbers(int last) {
  std::string text;
  for (int track = 1; track <= last; ++track) text += formatText(texts::kTrackNumber, track);
  return text;
}

// The fault of reading `bytes` as a song and pre-scanning it ("" when there is none), and what the
// pre-scan showed before it.
struct Outcome {
  std::string fault;
  std::string console;
};
Outcome prescanBytes(std::vector<std::uint8_t> bytes) {
  Outcome outcome;
  MessageList console;
  try {
    Song song = Song::fromBytes("SONG.RCP", std::move(bytes));
    prescan(song, console);
  } catch (const ProgramExit& end) {
    outcome.fault = fixture::consoleText(end);
  }
  outcome.console = shown(console);
  return outcome;
}

TEST(Song, FaultsOfTheHeaderAndOfEachTrackNameTheSong) {
  const std::string scanning(texts::kPrescanStart);
  fixture::Song sound;
  std::vector<std::uint8_t> whole = sound.bytes();
  const std::size_t third = fixture::trackOffset(whole, 3);
  fixture::Song tiny;
  tiny.tracks[4].sizeOverride = 44;  // a size that leaves no events
  fixture::Song five;
  five.trackCount = 5;
  std::vector<std::uint8_t> badSignature = whole;
  badSignature[3] = 'X';
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string fault;
    std::string console;
  };
  const std::vector<Case> cases = {
      {"a sound song", whole, "", scanning + trackNumbers(18)},
      {"shorter than a header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 1413), readFailed(),
       ""},
      {"another signature", badSignature, formatText(texts::kNotRcpFile, "SONG.RCP"), ""},
      {"a track count of 5", five.bytes(), formatText(texts::kUnsupportedTrackCount, "SONG.RCP", 5), ""},
      {"cut inside the third track's header",
       std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(third + 43)),
       readFailed(), scanning + trackNumbers(3)},
      {"cut inside the third track's events",
       std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(third + 47)),
       readFailed(), scanning + trackNumbers(3)},
      {"a track of size 44", tiny.bytes(), readFailed(), scanning + trackNumbers(5)},
  };
  for (const Case& c : cases) {
    Outcome outcome = prescanBytes(c.bytes);
    EXPECT_EQ(outcome.fault, c.fault) << c.name;
    EXPECT_EQ(outcome.console, c.console) << c.name;
  }
}

TEST(ConvertTracks, ConvertsASongInMemory) {
  fixture::Song built;
  built.tracks[0].channel = 0;  // channel 1, moved to 3 by the map
  built.tracks[0].memo = "PIANO";
  built.tracks[0].events = {programChange(5), note(60, 48, 40, 100)};
  const Song song = Song::fromBytes("SONG.RCP", built.bytes());
  auto table = std::make_unique<ConversionTable>();
  table->channelMap[1] = 3;
  table->programMap[1][5] = ProgramMapEntry{1, 0, 9, 0};
  PartChannels channels;
  channels.la[1] = 1;
  MessageList console;
  LogText log;
  const FirstNotes firstNotes = prescan(song, console);
  EXPECT_EQ(firstNotes[1].track, 1);
  const PartData part;
  const TrackConversion with{*table, channels, firstNotes, part, PanMode::kSetupChannels};
  RcpHeader outputHeader = song.header();
  outputHeader[kTitleOffset] = 'X';
  LogWriter writer(log, nullptr);
  const ConvertedSong converted = convertTracks(song, outputHeader, with, console, writer);

  EXPECT_EQ(shown(console), std::string(texts::kPrescanStart) + trackNumbers(18) +
                                std::string(texts::kConvertStart) + trackNumbers(18));
  // The output header, then track 1: its header on channel 3 with the new size, the program
  // changed, the note kept.
  const std::vector<std::uint8_t>& bytes = converted.bytes;
  ASSERT_GE(bytes.size(), kRcpHeaderSize + kTrackHeaderSize + 12);
  EXPECT_TRUE(std::equal(outputHeader.begin(), outputHeader.end(), bytes.begin()));
  const std::uint8_t* track = bytes.data() + kRcpHeaderSize;
  EXPECT_EQ(readWord(track + kTrackSizeOffset), kTrackHeaderSize + 12);
  EXPECT_EQ(track[kTrackChannelOffset], 2);
  const std::vector<std::uint8_t> events(track + kTrackHeaderSize, track + kTrackHeaderSize + 12);
  EXPECT_EQ(events, (std::vector<std::uint8_t>{0xEC, 0, 9, 0, 60, 48, 40, 100, 0xFE, 0xFE, 0xFE, 0xFE}));
  EXPECT_EQ(converted.used.laPrograms[5], 1);
  // The LOG: every track's section head, track 1's with its channel before the map and its memo.
  EXPECT_EQ(log.text().rfind("\n==== Truck No. 1   CH.M 1 ====\nMEMO:", 0), 0u);
  EXPECT_NE(log.text().find("PROGRAM    5"), std::string::npos);
  EXPECT_NE(log.text().find("\n==== Truck No.18   CH.M 1 ====\nMEMO:"), std::string::npos);
}

}  // namespace
}  // namespace tonex
