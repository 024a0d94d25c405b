// The report's last track, of a song of 18 tracks and of one of 36: its channels, memo, the LOG's
// change and the MIDI file's notes and programs reach it, and nothing of it reaches the one before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "page/report_harness.h"
#include "support/fixture.h"

namespace tonex {
namespace {

// The report of converting `song` (timebase 48) through a table that moves channel 1 to 3, with
// the MIDI file asked for; empty when the run fails.
ConversionReport reportOf(const fixture::Song& song) {
  testing::Library library;
  return testing::reportOfTableRun(song, library).value_or(ConversionReport{});
}

TEST(ConversionReport, TheLastTrackOf18And36) {
  for (int tracks : {18, 36}) {
    SCOPED_TRACE(tracks);
    fixture::Song song;
    song.tracks.resize(static_cast<std::size_t>(tracks));
    song.trackCount = tracks == 36 ? 36 : 0;
    song.tracks.back() =
        e2e::track(0,
                   {fixture::programChange(5), fixture::controlChange(10, 20), fixture::note(60, 48, 40, 100),
                    fixture::note(64, 48, 40, 90), fixture::measureEnd()},
                   "Last");
    ConversionReport report = reportOf(song);
    ASSERT_EQ(report.tracks.size(), static_cast<std::size_t>(tracks));
    const ReportTrack& last = report.tracks.back();
    EXPECT_EQ(last.number, tracks);
    EXPECT_EQ(last.channelBefore, 1);
    EXPECT_EQ(last.channelAfter, 3);
    EXPECT_EQ(last.memo, "Last");
    ASSERT_EQ(last.changes.size(), 1U);
    EXPECT_FALSE(last.changes[0].program);
    EXPECT_EQ(last.changes[0].oldValue, 20);
    EXPECT_EQ(last.changes[0].newValue, 107);
    ASSERT_EQ(last.notes.size(), 2U);
    EXPECT_EQ(last.notes[0].key, 60);
    EXPECT_EQ(last.notes[1].key, 64);
    EXPECT_EQ(last.notes[1].channel, 3);
    EXPECT_EQ(last.notes[1].length, 40);
    ASSERT_FALSE(last.programs.empty());
    EXPECT_EQ(last.programs.back().program, 5);
    const ReportTrack& before = report.tracks[report.tracks.size() - 2];
    EXPECT_EQ(before.number, tracks - 1);
    EXPECT_TRUE(before.changes.empty());
    EXPECT_TRUE(before.notes.empty());
    EXPECT_TRUE(before.programs.empty());
  }
}

}  // namespace
}  // namespace tonex
