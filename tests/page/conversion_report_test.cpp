// The report made from a conversion's events when asked: the same outputs as without it, every track with its
// channels, memo and the LOG's changes, the timbre listing, and the notes, programs and measures of
// the MIDI file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/conversion.h"
#include "convert/library_harness.h"
#include "e2e/conversion_support.h"
#include "page/report_builder.h"
#include "page/report_harness.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using testing::Library;

using testing::exampleFile;
using testing::kExamples;

Library exampleRun(TargetModule target) {
  Library library;
  for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL", "DEMO.PRT"}) {
    library.files.add(name, exampleFile(name));
  }
  library.setNames("DEMO.RCP", "OUT.RCP");
  library.request.names.tableFileName = "DEMO";
  library.request.names.partFileName = "DEMO";
  library.request.options.targetModule = target;
  library.request.options.writeSmf = 1;
  return library;
}

// Asking for the report changes no byte of what the run gives, for every target.
TEST(ConversionReport, LeavesEveryOutputAsItIs) {
  if (!fs::exists(kExamples / "DEMO.RCP")) GTEST_SKIP() << "no example at " << kExamples;
  for (TargetModule target :
       {TargetModule::kCm300, TargetModule::kCm500, TargetModule::kCm300WithCm32p, TargetModule::kNotCm64}) {
    SCOPED_TRACE(static_cast<int>(target));
    Library plain = exampleRun(target);
    Result<ConvertedFiles> without = plain.run();
    ASSERT_TRUE(without);
    Library reported = exampleRun(target);
    ReportBuilder builder;
    reported.console = {};
    Result<ConvertedFiles> with = convertSong(reported.request, reported.files,
                                              {reported.console, reported.warnings}, reported.log, &builder);
    const ConversionReport& report = builder.report();
    ASSERT_TRUE(with);
    EXPECT_EQ(reported.consoleText(with), plain.consoleText(without));
    EXPECT_EQ(reported.warningText(), plain.warningText());
    EXPECT_EQ(reported.log.text(), plain.log.text());
    EXPECT_EQ(with->song, without->song);
    EXPECT_EQ(with->smf, without->smf);

    // Every LOG section is a track of the report, every change line with a NEW value a change.
    const std::string& log = plain.log.text();
    ASSERT_EQ(report.tracks.size(), 18U);
    std::size_t changes = 0;
    std::size_t notes = 0;
    for (const ReportTrack& track : report.tracks) {
      changes += track.changes.size();
      notes += track.notes.size();
    }
    std::size_t programAndPanLines = 0;
    for (std::size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) {
      std::size_t next = log.find('\n', at + 1);
      std::string line = log.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      if ((line.find(" PROGRAM ") != std::string::npos || line.find(" PANPOT ") != std::string::npos) &&
          line.find_last_not_of(' ') > 26) {
        ++programAndPanLines;
      }
    }
    EXPECT_EQ(changes, programAndPanLines);
    EXPECT_GT(notes, 0U);
    EXPECT_EQ(report.timebase, 48);
    EXPECT_GT(report.introMeasures, 0);
    ASSERT_GT(report.measures.size(), static_cast<std::size_t>(report.introMeasures));
    for (std::size_t m = 1; m < report.measures.size(); ++m) {
      EXPECT_LT(report.measures[m - 1], report.measures[m]);
    }
    EXPECT_LT(report.measures.back(), report.endTick);
    EXPECT_EQ(report.timbres.empty(), target == TargetModule::kNotCm64);
  }
}

// The example's setup has LA parts on 2..9, the rhythm part on 10 and PCM parts on 11..16: the CM-500
// leaves the LA and rhythm channels to its LA sounds, the CM-32P beside a CM-300 keeps the PCM ones.
TEST(ConversionReport, GivesTheChannelsTheTargetLeavesToTheSourceModules) {
  if (!fs::exists(kExamples / "DEMO.RCP")) GTEST_SKIP() << "no example at " << kExamples;
  const std::vector<std::pair<TargetModule, std::vector<int>>> cases = {
      {TargetModule::kCm300, {}},
      {TargetModule::kCm500, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {TargetModule::kCm300WithCm32p, {11, 12, 13, 14, 15, 16}},
      {TargetModule::kNotCm64, {}},
  };
  for (const auto& [target, left] : cases) {
    SCOPED_TRACE(static_cast<int>(target));
    Library library = exampleRun(target);
    ReportBuilder builder;
    ASSERT_TRUE(convertSong(library.request, library.files, {library.console, library.warnings}, library.log,
                            &builder));
    EXPECT_EQ(builder.report().leftChannels, left);
  }
}

// A small song: the table moves channel 1 to 3; the track's pan change and notes come back
// with the LOG's values and the MIDI file's ticks; a track that is off has channel 0.
TEST(ConversionReport, GivesATracksChannelsChangesNotesAndPrograms) {
  fixture::Song song;
  song.tracks[0] =
      e2e::track(0, {fixture::programChange(5), fixture::controlChange(10, 20),
                     fixture::note(60, 48, 40, 100), fixture::note(64, 48, 40, 90), fixture::measureEnd()});
  song.tracks[0].memo = "Lead  ";
  song.tracks[1].channel = 255;
  Library library;
  const std::optional<ConversionReport> made = testing::reportOfTableRun(song, library);
  ASSERT_TRUE(made);
  const ConversionReport& report = *made;

  ASSERT_EQ(report.tracks.size(), 18U);
  const ReportTrack& lead = report.tracks[0];
  EXPECT_EQ(lead.number, 1);
  EXPECT_EQ(lead.channelBefore, 1);
  EXPECT_EQ(lead.channelAfter, 3);
  EXPECT_EQ(lead.memo, "Lead");
  // The program line has an empty NEW column (the table maps no program): no change.
  ASSERT_EQ(lead.changes.size(), 1U) << library.log.text();
  EXPECT_FALSE(lead.changes[0].program);
  EXPECT_EQ(lead.changes[0].measure, 1);
  EXPECT_EQ(lead.changes[0].channel, 1);
  EXPECT_EQ(lead.changes[0].oldValue, 20);
  EXPECT_EQ(lead.changes[0].newValue, 107);
  ASSERT_EQ(lead.notes.size(), 2U);
  EXPECT_EQ(lead.notes[0].key, 60);
  EXPECT_EQ(lead.notes[0].channel, 3);
  EXPECT_EQ(lead.notes[1].key, 64);
  EXPECT_EQ(lead.notes[1].velocity, 90);
  EXPECT_EQ(lead.notes[1].tick - lead.notes[0].tick, 48);
  EXPECT_EQ(lead.notes[0].length, 40);
  ASSERT_FALSE(lead.programs.empty());
  EXPECT_EQ(lead.programs.back().channel, 3);
  EXPECT_EQ(report.tracks[1].channelBefore, 0);
  EXPECT_EQ(report.tracks[1].channelAfter, 0);
  EXPECT_TRUE(report.tracks[1].notes.empty());
  EXPECT_EQ(report.introMeasures, 0);
}

}  // namespace
}  // namespace tonex
