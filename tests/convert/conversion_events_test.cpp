// What the conversion tells its observer is what its LOG shows: the tracks begun, the program and pan
// changes with their old and new values and the timbres listed, one for one and in order, read back
// from the LOG that the same run wrote, for the example song and a song of 36 tracks.
#include "base/conversion_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/library_harness.h"
#include "e2e/conversion_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::controlChange;
using fixture::measureEnd;
using fixture::note;
using fixture::programChange;
using testing::exampleFile;
using testing::kExamples;
using testing::Library;

// What an event or a LOG line says, written the same neutral way for both sides; what the LOG
// does not show (a track's channel after the map, the listing's setup columns) is left out.
std::string trackItem(int track, int channel, std::string_view memo) {
  return "track " + std::to_string(track) + " ch " + std::to_string(channel) + " memo '" + std::string(memo) +
         "'";
}
std::string changeItem(std::string_view kind, int measure, int channel, int oldValue, std::optional<int> bank,
                       std::optional<int> newValue) {
  std::string item = std::string(kind) + " meas " + std::to_string(measure) + " ch " +
                     std::to_string(channel) + " " + std::to_string(oldValue) + " ->";
  if (bank) item += " bank " + std::to_string(*bank);
  item += newValue ? " " + std::to_string(*newValue) : std::string(" unchanged");
  return item;
}
std::string listingItem(std::string_view kind) { return "listing " + std::string(kind); }
std::string timbreItem(std::string_view kind, int value, char letter, int number, std::string_view name,
                       std::optional<int> bank, int newValue) {
  std::string item = std::string(kind) + " " + std::to_string(value) + " " + letter + std::to_string(number) +
                     " '" + std::string(name) + "' ->";
  if (bank) item += " bank " + std::to_string(*bank);
  return item + " " + std::to_string(newValue);
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

const char* kindName(TimbreKind kind) {
  switch (kind) {
    case TimbreKind::kRhythm:
      return "rhythm";
    case TimbreKind::kLa:
      return "la";
    case TimbreKind::kPcm:
      return "pcm";
  }
  return "?";
}

// The events of a run as items, with counts of each kind. A change met and the change made of it
// are one item; a change met that is never made stays visible as such.
class RecordingObserver final : public ConversionObserver {
 public:
  void trackBegun(const TrackBegun& event) override {
    items.push_back(trackItem(event.track, event.channelBefore, trimmed(event.memo)));
    ++tracks;
  }
  void changeMet(const ChangeMet& event) override {
    met_ = event;
    items.push_back("met, never made");
  }
  void changeMade(const ChangeMade& event) override {
    ASSERT_TRUE(met_.has_value()) << "a change made without a change met";
    ASSERT_EQ(met_->kind, event.kind);
    const bool pan = event.kind == ChangeKind::kPan;
    items.back() = changeItem(pan ? "pan" : "program", met_->measure, met_->channel, met_->oldValue,
                              event.bank, event.newValue);
    ++(pan ? pans : programs);
    met_.reset();
  }
  void listingBegun(const ListingBegun& event) override {
    items.push_back(listingItem(kindName(event.kind)));
  }
  void timbreListed(const TimbreListed& event) override {
    items.push_back(timbreItem(kindName(event.kind), event.value, event.letter, event.number,
                               trimmed(event.name), event.bank, event.newValue));
    ++timbres;
  }

  std::vector<std::string> items;
  int tracks = 0;
  int programs = 0;
  int pans = 0;
  int timbres = 0;

 private:
  std::optional<ChangeMet> met_;
};

int number(const std::ssub_match& digits) { return std::stoi(digits.str()); }
std::optional<int> optionalNumber(const std::ssub_match& digits) {
  return digits.matched ? std::optional<int>(number(digits)) : std::nullopt;
}
// A channel as the LOG labels it: M1..M16, R1..R16 for 17..32, M0 for none.
int channel(const std::ssub_match& letter, const std::ssub_match& digits) {
  return number(digits) + (letter.str() == "R" ? 16 : 0);
}

// The LOG's track sections and listing as items; a line there that is none of them is kept whole,
// so that it shows in the comparison.
std::vector<std::string> logItems(const std::string& log) {
  static const std::regex head(R"(==== Truck No\.([ \d]{2})   CH\.([MR])([ \d]{2}) ====)");
  static const std::regex memo("MEMO:(.*)");
  static const std::regex change(
      R"(([ \d]{4}) ([MR])([ \d]{2}) (PROGRAM|PANPOT) +(\d+) +(?:(\d+): *)?(-?\d+)?)");
  static const std::regex rhythmRow(R"( {7}([ \d]{3})  (.)([ \d]{2})  (.{10})  .*  ([ \d]{3}))");
  static const std::regex laRow(
      R"( {4}([ \d]{3})  (.)([ \d]{2})  (.{10})  .*  (?:([ \d]{3}):|    )([ \d]{3}))");
  static const std::regex pcmRow(R"( {4}([ \d]{3})  (.)(\d{3}) (.{10})  .*  (?:([ \d]{3}):|    )([ \d]{3}))");
  const std::vector<std::pair<std::string, const char*>> headings = {
      {"RHYTHM KEY  TIMBRE           REV  LEV PAN  NEW", "rhythm"},
      {"LA  PRG  TIMBRE           rev key tune mode bend     NEW ", "la"},
      {"PCM PRG  TIMBRE           rev key tune mode bend Sens Atack Reles     NEW ", "pcm"}};
  enum class Place { kHeader, kTrack, kListing } place = Place::kHeader;
  std::string listing;
  int track = 0;
  int trackChannel = 0;
  std::vector<std::string> items;
  std::smatch m;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = log.substr(start, end - start);
    bool isHeading = false;
    for (const auto& [text, kind] : headings) {
      if (line != text) continue;
      place = Place::kListing;
      listing = kind;
      items.push_back(listingItem(kind));
      isHeading = true;
    }
    if (isHeading || line.empty()) continue;
    if (std::regex_match(line, m, head)) {
      place = Place::kTrack;
      track = number(m[1]);
      trackChannel = channel(m[2], m[3]);
      items.push_back(trackItem(track, trackChannel, "(no memo line)"));
    } else if (place == Place::kTrack && std::regex_match(line, m, memo)) {
      items.back() = trackItem(track, trackChannel, trimmed(m[1].str()));
    } else if (place == Place::kTrack && (line.starts_with("MEAS  CH") || line.starts_with("------"))) {
      continue;
    } else if (place == Place::kTrack && std::regex_match(line, m, change)) {
      items.push_back(changeItem(m[4] == "PANPOT" ? "pan" : "program", number(m[1]), channel(m[2], m[3]),
                                 number(m[5]), optionalNumber(m[6]), optionalNumber(m[7])));
    } else if (place == Place::kListing && listing == "rhythm" && std::regex_match(line, m, rhythmRow)) {
      items.push_back(timbreItem(listing, number(m[1]), m[2].str()[0], number(m[3]), trimmed(m[4].str()),
                                 std::nullopt, number(m[5])));
    } else if (place == Place::kListing && std::regex_match(line, m, listing == "la" ? laRow : pcmRow)) {
      items.push_back(timbreItem(listing, number(m[1]), m[2].str()[0], number(m[3]), trimmed(m[4].str()),
                                 optionalNumber(m[5]), number(m[6])));
    } else if (place != Place::kHeader) {
      items.push_back("LOG line: " + line);
    }
  }
  return items;
}

// The example as the README converts it, with its introduction.
void exampleRun(Library& library) {
  for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL", "DEMO.PRT"}) {
    library.files.add(std::string("EXAMPLES/") + name, exampleFile(name));
  }
  library.setNames("EXAMPLES/DEMO.RCP", "EXAMPLES/DEMOOUT.RCP");
  library.request.names.inputDirectory = "EXAMPLES/";
  library.request.names.tableFileName = "EXAMPLES/DEMO";
  library.request.names.partFileName = "EXAMPLES/DEMO";
}

// 36 tracks on the parts of e2e::partSetup() (LA 1 and 2, rhythm 10, PCM 11 and 12) and on channels
// of the second port: programs mapped with a bank and left unmapped, pans reversed and left as they
// are, in later measures, and a memo longer than the LOG's field, in the last track.
void thirtySixTrackRun(Library& library) {
  fixture::Song song;
  song.trackCount = 36;
  song.tracks.resize(36);
  song.tracks[0] = e2e::track(0,
                              {programChange(5), controlChange(10, 20), note(60, 48, 40, 100), measureEnd(),
                               programChange(7), note(62, 48, 40, 100)},
                              "One");
  song.tracks[9] = e2e::track(9, {note(36, 24, 20, 100), note(38, 24, 20, 100)}, "Drums");
  song.tracks[19] =
      e2e::track(19, {programChange(5), controlChange(10, 30), note(62, 48, 40, 100)}, "Twenty");
  song.tracks[29] =
      e2e::track(10, {measureEnd(), programChange(3), controlChange(10, 100), note(40, 48, 40, 100)});
  song.tracks[35] = e2e::track(31, {measureEnd(), measureEnd(), programChange(5), note(64, 48, 40, 100)},
                               "The last of thirty-six tracks");
  library.files.add("SONG.RCP", song.bytes());
  library.files.add("/PROG/TONEX.CM6", e2e::partSetup().bytes);
  library.files.add("TAB.TBL", "CHSEL 1 32\r\nP 5 1:20\r\nN 36 35\r\n");
  library.request.names.tableFileName = "TAB";
}

TEST(ConversionEvents, AreWhatTheLogShowsOneForOne) {
  if (!std::filesystem::exists(kExamples / "DEMO.RCP")) GTEST_SKIP() << "no example at " << kExamples;
  struct Case {
    const char* name;
    void (*prepare)(Library&);
    int tracks;
    int programs;
    int pans;
    int timbres;
    // Items that the events must hold, in this order, among others.
    std::vector<std::string> expected;
  } cases[] = {
      {"example",
       exampleRun,
       18,
       4,
       3,
       8,
       {"track 1 ch 2 memo 'Piano'",
        "program meas 1 ch 2 0 -> 1",
        "pan meas 1 ch 2 30 -> 97",
        "track 2 ch 3 memo 'Strings'",
        "program meas 1 ch 3 48 -> bank 2 49",
        "track 3 ch 4 memo 'Lead'",
        "program meas 1 ch 4 40 -> 30",
        "pan meas 1 ch 4 90 -> 37",
        "track 4 ch 10 memo 'Drums'",
        "track 5 ch 11 memo 'PCM Bass'",
        "program meas 1 ch 11 5 -> bank 8 34",
        "pan meas 1 ch 11 100 -> 27",
        "track 18 ch 0 memo ''",
        "listing rhythm",
        "rhythm 36 R0 'Acou BD' -> 36",
        "rhythm 38 R1 'Acou SD' -> 38",
        "rhythm 42 R6 'Clsd HiHat' -> 44",
        "rhythm 49 R8 'Crash Cym' -> 0",
        "listing la",
        "la 0 A0 'AcouPiano1' -> 1",
        "la 40 B10 'Piccolo 1' -> 30",
        "la 48 A48 'Str Sect 1' -> bank 2 49",
        "listing pcm",
        "pcm 5 I5 'A.Piano 6' -> bank 8 34"}},
      {"36 tracks",
       thirtySixTrackRun,
       36,
       5,
       3,
       5,
       {"track 1 ch 1 memo 'One'",
        "program meas 1 ch 1 5 -> bank 1 20",
        "pan meas 1 ch 1 20 -> 107",
        "program meas 2 ch 1 7 -> unchanged",
        "track 10 ch 10 memo 'Drums'",
        "track 20 ch 20 memo 'Twenty'",
        "program meas 1 ch 20 5 -> bank 1 20",
        "pan meas 1 ch 20 30 -> unchanged",
        "track 30 ch 11 memo ''",
        "program meas 2 ch 11 3 -> unchanged",
        "pan meas 2 ch 11 100 -> 27",
        "track 36 ch 32 memo 'The last of thirty-six tracks'",
        "program meas 3 ch 32 5 -> bank 1 20",
        "listing rhythm",
        "rhythm 36 I0 '' -> 35",
        "rhythm 38 I0 '' -> 38",
        "listing la",
        "la 5 A0 'AcouPiano1' -> bank 1 20",
        "la 7 A0 'AcouPiano1' -> 7",
        "listing pcm",
        "pcm 3 I0 'A.Piano 1' -> 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library;
    c.prepare(library);
    RecordingObserver recorded;
    Result<ConvertedFiles> converted = convertSong(
        library.request, library.files, {library.console, library.warnings}, library.log, &recorded);
    ASSERT_TRUE(converted) << library.consoleText(converted);
    // One for one with the LOG's lines, and what the song and its table make.
    EXPECT_EQ(recorded.items, logItems(library.logText()));
    auto next = recorded.items.begin();
    for (const std::string& item : c.expected) {
      next = std::find(next, recorded.items.end(), item);
      if (next == recorded.items.end()) {
        ADD_FAILURE() << "missing, or out of order: " << item;
        break;
      }
      ++next;
    }
    EXPECT_EQ(recorded.tracks, c.tracks);
    EXPECT_EQ(recorded.programs, c.programs);
    EXPECT_EQ(recorded.pans, c.pans);
    EXPECT_EQ(recorded.timbres, c.timbres);
  }
}

}  // namespace
}  // namespace tonex
