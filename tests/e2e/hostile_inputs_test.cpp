// Damaged and hostile inputs, run through the real program case after case: songs cut short,
// track sizes that lie, same-measure events that point past their track, tracks without an end,
// setups cut short, tables cut anywhere or with enormous lines and numbers. Every run ends with
// status 0 and a well-formed song, or with status 1 and one of the messages its case allows, no song
// left (an old output as it was), and never a temporary file. Every third run also renders the song
// with --smf (at timebase 48): then a MIDI file beside a finished song is well formed, and after a
// fault there is none. The values that only reach a converter rule (songs cut at every length, track
// channel bytes, channel changes, programs and track counts out of range, one case each) go through
// the conversion library in-process with the same judgement of its outcome.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "convert/library_harness.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using fixture::Event;
using fixture::RunResult;
using fixture::Workspace;

const std::string kOldOutput = "the old output song";

// Where the layout of a song written by the program is broken, or "" when it holds: the header,
// then the tracks its count byte declares (36, or else 18) of at least a header and an end-of-track
// event, each of whole events and ending with FE FE FE FE, and nothing after them.
std::string layoutFault(const std::string& song) {
  std::size_t offset = 1414;
  if (song.size() < offset) return "shorter than its header";
  const int tracks = song[0x1E6] == 36 ? 36 : 18;
  for (int track = 1; track <= tracks; ++track) {
    if (offset + 2 > song.size()) return "track " + std::to_string(track) + " missing";
    std::size_t size =
        static_cast<std::uint8_t>(song[offset]) | (static_cast<std::uint8_t>(song[offset + 1]) << 8);
    if (size < 48 || (size - 44) % 4 != 0 || offset + size > song.size()) {
      return "track " + std::to_string(track) + " of size " + std::to_string(size);
    }
    if (song.substr(offset + size - 4, 4) != "\xFE\xFE\xFE\xFE")
      return "track " + std::to_string(track) + " end";
    offset += size;
  }
  return offset == song.size() ? "" : "bytes after the last track";
}

// One workspace for a whole table of cases: each run gets its own song (and table), and every
// other run finds an old output song that it is to replace.
class HostileRuns {
 public:
  HostileRuns() { ws_.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes); }
  const Workspace& ws() const { return ws_; }

  // Runs `args` over `song` and checks the outcome: status 0 with a well-formed song, or status 1
  // with the console ending in one of `faults`.
  void expectSafe(const Bytes& song, const std::vector<std::string>& args,
                  const std::vector<std::string>& faults) {
    expectSafeJudged(song, args, [&](const std::string& out) {
      for (const std::string& fault : faults) {
        if (out.size() >= fault.size() && out.compare(out.size() - fault.size(), fault.size(), fault) == 0) {
          return true;
        }
      }
      return false;
    });
  }

  // The same, with the console of a fault judged by `allowedFault`.
  void expectSafeJudged(Bytes song, std::vector<std::string> args,
                        const std::function<bool(const std::string&)>& allowedFault) {
    bool outputExists = ++runs_ % 2 == 0;
    bool smf = runs_ % 3 == 0 && song.size() > 0x1C0;
    if (smf) {
      song[0x1C0] = 48;
      args.insert(args.begin(), "--smf");
    }
    ws_.write("SONG.RCP", song);
    std::error_code ignored;
    fs::remove(ws_.path() / "OUT.RCP", ignored);
    fs::remove(ws_.path() / "OUT.LOG", ignored);
    fs::remove(ws_.path() / "OUT.MID", ignored);
    if (outputExists) ws_.write("OUT.RCP", kOldOutput);
    RunResult result = ws_.run(args, "y");
    SCOPED_TRACE(std::string(outputExists ? "over an old output" : "a new output") +
                 (smf ? " with --smf" : ""));
    EXPECT_TRUE(e2e::temporaryFiles(ws_).empty());
    if (result.status == 0) {
      EXPECT_EQ(layoutFault(ws_.read("OUT.RCP")), "");
      if (smf) {
        EXPECT_TRUE(fixture::readSmf(ws_.read("OUT.MID")).valid);
      }
      return;
    }
    ASSERT_EQ(result.status, 1) << result.out;
    const std::string timingUnknown = formatText(texts::kSmfTimingUnknown, "SONG.RCP");
    bool timingFault = smf && result.out.size() >= timingUnknown.size() &&
                       result.out.compare(result.out.size() - timingUnknown.size(), timingUnknown.size(),
                                          timingUnknown) == 0;
    EXPECT_TRUE(allowedFault(result.out) || timingFault) << result.out;
    EXPECT_FALSE(ws_.exists("OUT.MID"));
    if (outputExists) {
      EXPECT_EQ(ws_.read("OUT.RCP"), kOldOutput);
    } else {
      EXPECT_FALSE(ws_.exists("OUT.RCP"));
    }
  }

 private:
  Workspace ws_;
  int runs_ = 0;
};

// The same judgement for the library called in-process: the song SONG.RCP with the setup beside
// the program and, when asked, the table TAB.TBL; every third run with --smf.
class HostileConversions {
 public:
  explicit HostileConversions(const std::string& table) {
    library_.files.add("/PROG/TONEX.CM6", e2e::partSetup().bytes);
    library_.files.add("TAB.TBL", table);
  }

  void expectSafe(Bytes song, bool withTable, const std::vector<std::string>& faults) {
    bool smf = ++runs_ % 3 == 0 && song.size() > 0x1C0;
    if (smf) song[0x1C0] = 48;
    library_.request.options.writeSmf = smf ? 1 : 0;
    library_.request.names.tableFileName = withTable ? "TAB" : "";
    library_.files.add("SONG.RCP", std::move(song));
    Result<ConvertedFiles> result = library_.run();
    SCOPED_TRACE(smf ? "with --smf" : "");
    if (result) {
      EXPECT_EQ(layoutFault(fixture::asString(result->song)), "");
      if (smf) {
        ASSERT_TRUE(result->smf.has_value());
        EXPECT_TRUE(fixture::readSmf(fixture::asString(*result->smf)).valid);
      }
      return;
    }
    ASSERT_EQ(result.fault().status, 1);
    const std::string out = library_.consoleText(result);
    bool allowed = smf && out.ends_with(formatText(texts::kSmfTimingUnknown, "SONG.RCP"));
    for (const std::string& fault : faults) allowed = allowed || out.ends_with(fault);
    EXPECT_TRUE(allowed) << out;
  }

 private:
  testing::Library library_;
  int runs_ = 0;
};

const std::vector<std::string> kOutputArgs = {"SONG", "OUT"};
const std::vector<std::string> kTableArgs = {"/FTAB", "SONG", "OUT"};
const std::string kSongReadFailed = formatText(texts::kReadFailed, "SONG.RCP");
const std::string kTooLarge = asLine(texts::kTrackTooLarge);

// A table that maps programs with banks and inserts initial banks and programs, so that events are
// inserted in front of same-measure targets.
const std::string kTable =
    "; hostile runs\r\nCH 3 4\r\nIP 1 8:17\r\nIB 2 3\r\n#IFDEF CARD05\r\nP 1 2\r\n#ENDIF\r\n"
    "CM6SEL #LA\r\nP 5 1:20\r\nT A12 40\r\nCM6SEL #RHYTHM\r\nN 36 35\r\nN 49 0\r\n";

// A song with something of every kind in its first tracks: programs, pans, banks, notes, measures,
// same-measure events, channel changes, a track that is off.
fixture::Song richSong() {
  using fixture::controlChange;
  using fixture::note;
  using fixture::programChange;
  fixture::Song song;
  song.title = "hostile";
  song.tracks[0] = e2e::track(0,
                              {programChange(5), controlChange(10, 20), note(60, 48, 40, 100),
                               fixture::measureEnd(), note(62, 48, 40, 100), fixture::sameMeasure(1, 0),
                               fixture::channelChange(3), programChange(1), note(64, 48, 40, 100)},
                              "memo");
  song.tracks[1] = e2e::track(9, {note(36, 24, 20, 90), note(49, 24, 20, 90), fixture::measureEnd()});
  song.tracks[2] = e2e::track(255, {programChange(7), note(60, 1, 1, 1)});
  song.tracks[3] = e2e::track(1, {controlChange(0, 2), programChange(9), fixture::sameMeasure(2, 16)});
  return song;
}

Bytes cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

TEST(HostileInputs, ASongCutAtEveryFourBytesOfItsHeaderFailsToBeRead) {
  HostileConversions conversions(kTable);
  Bytes song = richSong().bytes();
  for (std::size_t size = 0; size < 1414; size += 4) {
    SCOPED_TRACE(size);
    conversions.expectSafe(cut(song, size), false, {kSongReadFailed});
  }
  // The program on a few of them: no song is left, an old one stays as it was.
  HostileRuns runs;
  for (std::size_t size : {0, 4, 1000, 1412}) {
    SCOPED_TRACE(size);
    runs.expectSafe(cut(song, size), kOutputArgs, {kSongReadFailed});
  }
}

TEST(HostileInputs, ASongCutAtEveryFourBytesAndOddLengthsOfItsTracksFailsToBeRead) {
  HostileConversions conversions(kTable);
  Bytes song = richSong().bytes();
  std::vector<std::size_t> sizes = {1413, 1415};
  for (std::size_t size = 1416; size < song.size(); size += 4) sizes.push_back(size);
  for (std::size_t size = 1417; size < song.size(); size += 12) sizes.insert(sizes.end(), {size, size + 2});
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    if (size >= song.size()) continue;
    conversions.expectSafe(cut(song, size), true, {kSongReadFailed});
  }
}

TEST(HostileInputs, TrackSizesThatLie) {
  HostileRuns runs;
  runs.ws().write("TAB.TBL", kTable);
  fixture::Song song = richSong();
  for (std::size_t track : {0u, 3u, 17u}) {
    std::uint16_t real = static_cast<std::uint16_t>(fixture::trackBytes(song.tracks[track]).size());
    for (int size : {0, 1, 43, 44, 45, 46, 47, real - 4, real - 1, real + 1, real + 4, 4000, 65532, 65535}) {
      SCOPED_TRACE("track " + std::to_string(track + 1) + " of size " + std::to_string(size));
      fixture::Song lying = song;
      lying.tracks[track].sizeOverride = static_cast<std::uint16_t>(size);
      lying.trailing = Bytes(70000, 0xFC);  // the sizes that reach past the song find same-measure events
      runs.expectSafe(lying.bytes(), kTableArgs, {kSongReadFailed, kTooLarge});
    }
  }
}

// A song of 36 tracks cut anywhere after track 18 or with lying sizes in its last track, and the
// rich song under every track count byte: a count that is neither 0, 18 nor 36 is refused.
TEST(HostileInputs, ThirtySixTrackSongsCutShortOrWithLyingSizes) {
  HostileRuns runs;
  runs.ws().write("TAB.TBL", kTable);
  fixture::Song song = richSong();
  song.trackCount = 36;
  song.tracks.resize(36);
  for (std::size_t t = 0; t < 4; ++t) song.tracks[32 + t] = song.tracks[t];
  const Bytes bytes = song.bytes();
  for (std::size_t size = fixture::trackOffset(bytes, 19); size < bytes.size(); size += 6) {
    SCOPED_TRACE(size);
    runs.expectSafe(cut(bytes, size), kTableArgs, {kSongReadFailed});
  }
  for (int size : {0, 44, 45, 4000, 65535}) {
    SCOPED_TRACE("track 36 of size " + std::to_string(size));
    fixture::Song lying = song;
    lying.tracks[35].sizeOverride = static_cast<std::uint16_t>(size);
    lying.trailing = Bytes(70000, 0xFC);
    runs.expectSafe(lying.bytes(), kTableArgs, {kSongReadFailed, kTooLarge});
  }
}

TEST(HostileInputs, EveryTrackCount) {
  HostileConversions conversions(kTable);
  fixture::Song song = richSong();
  song.trackCount = 36;
  song.tracks.resize(36);
  for (std::size_t t = 0; t < 4; ++t) song.tracks[32 + t] = song.tracks[t];
  for (int count = 0; count <= 255; ++count) {
    SCOPED_TRACE("track count " + std::to_string(count));
    fixture::Song counted = count == 36 ? song : richSong();
    counted.trackCount = static_cast<std::uint8_t>(count);
    conversions.expectSafe(counted.bytes(), count % 2 == 0,
                           {formatText(texts::kUnsupportedTrackCount, "SONG.RCP", count)});
  }
}

TEST(HostileInputs, TrackChannelBytesOutsideTheChannels) {
  HostileConversions conversions(kTable);
  for (int channel = 32; channel <= 254; ++channel) {
    SCOPED_TRACE(channel);
    fixture::Song song = richSong();
    song.tracks[0].channel = static_cast<std::uint8_t>(channel);
    song.tracks[17] = e2e::track(static_cast<std::uint8_t>(channel), {fixture::note(60, 1, 1, 1)});
    conversions.expectSafe(song.bytes(), channel % 2 == 0, {});
  }
}

TEST(HostileInputs, ChannelChangesAboveThirtyTwo) {
  HostileConversions conversions(kTable);
  for (int channel = 33; channel <= 255; ++channel) {
    SCOPED_TRACE(channel);
    fixture::Song song = richSong();
    song.tracks[4] =
        e2e::track(0, {fixture::channelChange(static_cast<std::uint8_t>(channel)), fixture::programChange(5),
                       fixture::controlChange(10, 0), fixture::note(36, 1, 1, 1)});
    conversions.expectSafe(song.bytes(), channel % 2 == 0, {});
  }
}

TEST(HostileInputs, ProgramChangesOf128AndMore) {
  HostileConversions conversions(kTable);
  for (int program = 128; program <= 255; ++program) {
    SCOPED_TRACE(program);
    fixture::Song song = richSong();
    std::uint8_t value = static_cast<std::uint8_t>(program);
    song.tracks[4] = e2e::track(0, {fixture::programChange(value), fixture::note(60, 1, 1, 1)});
    song.tracks[5] = e2e::track(9, {fixture::note(36, 1, 1, 1), fixture::programChange(value)});
    conversions.expectSafe(song.bytes(), true, {});
  }
}

TEST(HostileInputs, SameMeasureEventsPointingPastTheirTrack) {
  HostileRuns runs;
  runs.ws().write("TAB.TBL", kTable);
  for (int measure : {0, 1, 2, 1000, 1023}) {
    for (int position : {48, 52, 4000, 65532}) {
      SCOPED_TRACE(std::to_string(measure) + " at " + std::to_string(position));
      fixture::Song song = richSong();
      song.tracks[0].events.push_back(fixture::sameMeasure(measure, position));
      song.tracks[6] = e2e::track(0, {fixture::sameMeasure(measure, position), fixture::note(60, 1, 1, 1)});
      runs.expectSafe(song.bytes(), measure % 2 == 0 ? kTableArgs : kOutputArgs, {kTooLarge});
    }
  }
}

// An empty track without an end has the size 44: nothing to read.
TEST(HostileInputs, TracksWithoutAnEnd) {
  HostileRuns runs;
  runs.ws().write("TAB.TBL", kTable);
  for (std::size_t track : {0u, 1u, 17u}) {
    for (bool anotherEnd : {false, true}) {  // no end at all, or a lone 0xFF command as its end
      SCOPED_TRACE(std::to_string(track + 1) + (anotherEnd ? " ended by FF" : ""));
      fixture::Song song = richSong();
      song.tracks[track].endWithEndOfTrack = false;
      if (anotherEnd) song.tracks[track].events.push_back(Event{0xFF, 0, 0, 0});
      runs.expectSafe(song.bytes(), kTableArgs, {kTooLarge, kSongReadFailed});
    }
  }
  fixture::Song endless = richSong();
  for (fixture::Track& t : endless.tracks) t.endWithEndOfTrack = false;
  runs.expectSafe(endless.bytes(), kTableArgs, {kTooLarge, kSongReadFailed});
}

TEST(HostileInputs, ASetupCutShortFailsToBeRead) {
  HostileRuns runs;
  Bytes setup = e2e::partSetup().bytes;
  std::string failed = formatText(texts::kReadFailed, "SET.CM6");
  std::vector<std::size_t> sizes = {0, 1, 3, setup.size() - 4, setup.size() - 1};
  for (std::size_t size = 4; size < setup.size(); size += 4 * 223)
    sizes.insert(sizes.end(), {size, size + 1});
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    runs.ws().write("SET.CM6", cut(setup, size));
    runs.expectSafe(richSong().bytes(), {"/TSET", "SONG", "OUT"}, {failed});
  }
  Bytes longer = setup;
  longer.resize(setup.size() + 5, 0x41);
  runs.ws().write("SET.CM6", longer);
  runs.expectSafe(richSong().bytes(), {"/TSET", "SONG", "OUT"}, {});
}

TEST(HostileInputs, PartDataOfWrongLengths) {
  HostileRuns runs;
  const std::string name = "PART.PRT";
  const std::vector<std::string> faults = {formatText(texts::kReadFailed, name.c_str()),
                                           formatText(texts::kNotPrtFile, name.c_str()), kTooLarge};
  const std::vector<std::string> args = {"/IPART", "/FTAB", "SONG", "OUT"};
  runs.ws().write("TAB.TBL", kTable);
  Bytes part = fixture::partDataBytes({fixture::note(60, 48, 40, 100), fixture::measureEnd(),
                                       fixture::programChange(5), fixture::note(62, 200, 40, 100),
                                       fixture::measureEnd(), fixture::endOfTrack()});
  std::vector<Bytes> parts;
  for (std::size_t size = 0; size < part.size(); ++size) {
    if (size % 4 != 2) parts.push_back(cut(part, size));  // every 4-byte boundary and odd lengths
  }
  for (int length : {0, 1, 2, 3, 5, 4000, 65484, 65488, 65532, 65535}) {  // a length word that lies
    Bytes lying = part;
    lying[6] = static_cast<std::uint8_t>(length & 0xFF);
    lying[7] = static_cast<std::uint8_t>(length >> 8);
    parts.push_back(lying);
  }
  Bytes longer = part;
  longer.insert(longer.end(), 100, 0xFD);  // more after the length the file gives
  parts.push_back(longer);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE("part data case " + std::to_string(i) + " of " + std::to_string(parts[i].size()) + " bytes");
    runs.ws().write(name, parts[i]);
    runs.expectSafe(richSong().bytes(), args, faults);
  }
}

// A table that fails shows the progress text and then the content message naming it, its line
// number and the line, as the last text of the run.
bool isTableFault(const std::string& out) {
  std::string format(texts::kTableContentBad);
  std::string start =
      std::string(texts::kTableReading) + formatText(format.substr(0, format.find("%i")).c_str(), "TAB.TBL");
  std::size_t at = out.find(start);
  if (at == std::string::npos || out.size() < 2 || out.compare(out.size() - 2, 2, "]\n") != 0) return false;
  std::string afterNumber = format.substr(format.find("%i") + 2);
  afterNumber = afterNumber.substr(0, afterNumber.find("%s"));
  std::string rest = out.substr(at + start.size());
  return rest.find(texts::kPrescanStart) == std::string::npos && rest.find(afterNumber) != std::string::npos;
}

void expectTableOutcome(HostileRuns& runs, const std::string& table) {
  runs.ws().write("TAB.TBL", table);
  runs.expectSafeJudged(richSong().bytes(), kTableArgs, isTableFault);
}

TEST(HostileInputs, ATableCutAtEveryFourBytesAndOddLengths) {
  HostileRuns runs;
  for (std::size_t size = 0; size <= kTable.size(); ++size) {
    if (size % 4 != 0 && size % 4 != 1 && size % 4 != 3) continue;
    SCOPED_TRACE(size);
    expectTableOutcome(runs, kTable.substr(0, size));
  }
}

TEST(HostileInputs, TableLinesOfTenThousandCharactersAndNumbersOfAHundredDigits) {
  HostileRuns runs;
  const std::string hundred = "1" + std::string(99, '0');
  const std::string zeros = std::string(98, '0') + "12";  // a hundred digits that are 12
  for (const std::string& table : {
           "P 5 " + std::string(10000, '7') + "\r\n",
           std::string(10000, ' ') + "P 5 12\r\n",
           "; " + std::string(10000, 'x') + "\r\nP 5 12\r\n",
           std::string(10000, 'P') + "\r\n",
           "#DEFINE " + std::string(10000, 'S') + "\r\n#IFDEF " + std::string(10000, 'S') + "\r\n#ENDIF\r\n",
           "P 5 " + hundred + "\r\n",
           "P " + hundred + " 5\r\n",
           "P 5 " + zeros + "\r\n",
           "P 5 " + zeros + ":" + zeros + "\r\n",
           "CH " + hundred + " 1\r\n",
           "IP 1 " + hundred + ":1\r\n",
           "N " + zeros + " " + hundred + "\r\n",
           "CHSEL 1 " + hundred + "\r\n",
           "P 5 -" + hundred + "\r\n",
       }) {
    SCOPED_TRACE(table.substr(0, 40));
    expectTableOutcome(runs, table);
  }
}

}  // namespace
}  // namespace tonex
