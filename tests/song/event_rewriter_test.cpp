// The event rewriting on small tracks, with the conversion table filled in the test.
#include "song/event_rewriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/rewrite_harness.h"

namespace tonex {
namespace {

using fixture::channelChange;
using fixture::controlChange;
using fixture::crlf;
using fixture::Event;
using fixture::measureEnd;
using fixture::note;
using fixture::programChange;
using fixture::sameMeasure;
using testing::RewriteHarness;

const Event kEnd = fixture::endOfTrack();
// A bank select is a control change of controller 0.
Event bankSelect(std::uint8_t bank) { return controlChange(0, bank); }

// A mapping can put a bank select in front of the renumbered program change. A program without an
// entry, here 42, is copied, and its log line ends in blanks.
TEST(RewriteTrack, ConvertsProgramChangesThroughTheProgramMap) {
  RewriteHarness h;
  // The entry's values are, in order: mapped, has a bank, new program, bank.
  h.state->table.programMap[3][40] = {1, 1, 48, 8};  // bank 8, program 48
  h.state->table.programMap[3][41] = {1, 0, 50, 0};  // program 50, no bank
  std::vector<Event> input = {measureEnd()};
  // With the first one this makes eleven measure ends, so the program changes fall in measure 12,
  // the number the log shows.
  for (int m = 2; m < 12; ++m) input.push_back(measureEnd());
  input.push_back(programChange(40, 12));
  input.push_back(programChange(41));
  input.push_back(programChange(42));
  auto result = h.rewrite(input, 1, 3);
  std::vector<Event> expected(11, measureEnd());
  // The 12 of the first change stays with the program change and is not given to the bank select
  // put before it.
  expected.insert(expected.end(),
                  {bankSelect(8), programChange(48, 12), programChange(50), programChange(42), kEnd});
  EXPECT_EQ(result.events, expected);
  EXPECT_EQ(result.log, crlf("  12 M 3 PROGRAM   40    8: 48\n"
                             "  12 M 3 PROGRAM   41       50\n"
                             "  12 M 3 PROGRAM   42         \n"));
}

TEST(RewriteTrack, InsertsTheInitialBankAndProgramOnlyInTheTrackOfTheFirstNote) {
  RewriteHarness h;
  // Channel 1 starts with bank 2 and program 7, and its first note is in track 2.
  h.startChannelWith(1, 2, 7, 2);
  std::vector<Event> input = {note(60, 0, 0, 100), note(60, 48, 40, 100), note(62, 48, 40, 100)};
  // Track 1 plays the channel too, but later: nothing is inserted there.
  EXPECT_EQ(h.rewrite(input, 1, 1).events,
            (std::vector<Event>{note(60, 0, 0, 100), note(60, 48, 40, 100), note(62, 48, 40, 100), kEnd}));
  // In track 2 the silent note (gate 0) is passed over; the first sounding one gets them, once.
  EXPECT_EQ(h.rewrite(input, 2, 1).events,
            (std::vector<Event>{note(60, 0, 0, 100), bankSelect(2), programChange(7), note(60, 48, 40, 100),
                                note(62, 48, 40, 100), kEnd}));
  // A velocity of 0 makes a note silent just as a gate of 0 does, so nothing is inserted for it.
  EXPECT_EQ(h.rewrite({note(60, 48, 40, 0)}, 2, 1).events, (std::vector<Event>{note(60, 48, 40, 0), kEnd}));
}

// The initial bank and program are filled in only as far as the track has not set its own before
// the first sounding note. The bank goes in front of whichever comes first, that note or a program
// change whose mapping brings no bank. On a channel outside 1 to 32 nothing is inserted.
TEST(RewriteTrack, WhatComesBeforeTheFirstNoteDecidesWhatIsInserted) {
  struct Case {
    const char* name;
    std::vector<Event> input;
    std::vector<Event> expected;
  };
  const Event sound = note(60, 48, 40, 100);
  const std::vector<Case> cases = {
      {"a bank select keeps the initial bank out, not the program",
       {bankSelect(5), sound},
       {bankSelect(5), programChange(7), sound, kEnd}},
      {"an unmapped program change takes the initial bank and stands for the program",
       {programChange(30), sound},
       {bankSelect(2), programChange(30), sound, kEnd}},
      {"a program change whose mapping brings a bank gets no initial bank",
       {programChange(31), sound},
       {bankSelect(9), programChange(33), sound, kEnd}},
      {"a program of 128 or more is copied like an unmapped one and stands for the program",
       {programChange(200), sound},
       {bankSelect(2), programChange(200), sound, kEnd}},
      {"after a channel change to 0 nothing is inserted",
       {channelChange(0), sound},
       {channelChange(0), sound, kEnd}},
      {"after a channel change above 32 nothing is inserted, and the change stays as it is",
       {channelChange(40), sound},
       {channelChange(40), sound, kEnd}},
      {"a channel change to the first note's channel brings the insertion along",
       {channelChange(5), channelChange(1), sound},
       {channelChange(5), channelChange(1), bankSelect(2), programChange(7), sound, kEnd}},
  };
  for (const Case& c : cases) {
    // A new harness for each case keeps what one track left in the state from deciding what the
    // next one gets inserted.
    RewriteHarness h;
    h.startChannelWith(1, 2, 7, 1);
    // Program 31 is the one whose mapping brings its own bank: it becomes program 33 of bank 9.
    h.state->table.programMap[1][31] = {1, 1, 33, 9};
    EXPECT_EQ(h.rewrite(c.input, 1, 1).events, c.expected) << c.name;
  }
}

TEST(RewriteTrack, MapsSilencesAndFlagsNotes) {
  RewriteHarness h;
  h.state->channels.rhythm[10] = 1;
  h.state->table.noteMap[10][36] = {1, 38};  // renumbered
  h.state->table.noteMap[10][42] = {1, 0};   // silenced: gate 0
  auto result = h.rewrite(
      {note(36, 24, 10, 90), note(42, 24, 10, 90), note(44, 24, 10, 90), note(46, 24, 0, 90)}, 1, 10);
  EXPECT_EQ(result.events, (std::vector<Event>{note(38, 24, 10, 90), note(42, 24, 0, 90),
                                               note(44, 24, 10, 90), note(46, 24, 0, 90), kEnd}));
  EXPECT_EQ(h.state->used.rhythmNotes[36], 1);  // flagged by their own number
  EXPECT_EQ(h.state->used.rhythmNotes[42], 1);
  EXPECT_EQ(h.state->used.rhythmNotes[44], 1);
  EXPECT_EQ(h.state->used.rhythmNotes[46], 0);  // a note that does not sound is not
  EXPECT_EQ(h.state->used.rhythmNotes[38], 0);
  // On a channel byte of 32..254 (channel number 33..255) nothing is mapped or flagged.
  RewriteHarness other;
  other.state->table.noteMap[0][36] = {1, 38};
  EXPECT_EQ(other.rewrite({note(36, 24, 10, 90)}, 1, 41).events,
            (std::vector<Event>{note(36, 24, 10, 90), kEnd}));
}

TEST(RewriteTrack, FlagsProgramsOnTheSetupsChannels) {
  RewriteHarness h;
  h.state->channels.la[2] = 1;
  h.state->channels.pcm[11] = 1;
  h.rewrite({programChange(5), channelChange(11), programChange(6), channelChange(12), programChange(7),
             programChange(130)},
            1, 2);
  const auto& used = h.state->used;
  EXPECT_EQ(used.laPrograms[5], 1);
  EXPECT_EQ(used.pcmPrograms[6], 1);
  EXPECT_EQ(used.laPrograms[6] + used.pcmPrograms[5] + used.laPrograms[7] + used.pcmPrograms[7], 0);
  EXPECT_EQ(used.laPrograms[130 - 128] + used.pcmPrograms[130 - 128], 0);
}

TEST(RewriteTrack, ReversesPansInTheThreePanModes) {
  struct Case {
    PanMode panMode;
    bool selected;
    std::vector<Event> expected;
    const char* log;
  };
  const std::vector<Event> input = {controlChange(10, 0), controlChange(10, 64), controlChange(10, 200),
                                    controlChange(7, 100)};
  const std::vector<Event> kept = {controlChange(10, 0), controlChange(10, 64), controlChange(10, 200),
                                   controlChange(7, 100), kEnd};
  const std::vector<Event> reversed = {controlChange(10, 127), controlChange(10, 63), controlChange(10, 183),
                                       controlChange(7, 100), kEnd};
  const char* listedOnly =
      "   1 M 4 PANPOT     0         \n"
      "   1 M 4 PANPOT    64         \n"
      "   1 M 4 PANPOT   200         \n";
  const char* listedReversed =  // 200 gives -73: the event takes its low 8 bits, 183
      "   1 M 4 PANPOT     0      127\n"
      "   1 M 4 PANPOT    64       63\n"
      "   1 M 4 PANPOT   200      -73\n";
  const std::vector<Case> cases = {
      {PanMode::kPass, true, kept, ""},
      {PanMode::kSetupChannels, false, kept, listedOnly},
      {PanMode::kSetupChannels, true, reversed, listedReversed},
      {PanMode::kAllChannels, false, reversed, listedReversed},
  };
  for (const Case& c : cases) {
    RewriteHarness h;
    h.state->panMode = c.panMode;
    h.state->table.panChannels[4] = c.selected ? 1 : 0;
    auto result = h.rewrite(input, 1, 4);
    EXPECT_EQ(result.events, c.expected)
        << "pan mode " << static_cast<int>(c.panMode) << " selected " << c.selected;
    EXPECT_EQ(result.log, crlf(c.log))
        << "pan mode " << static_cast<int>(c.panMode) << " selected " << c.selected;
  }
}

// Channel changes are written through the map, while the log uses the number before it: the change
// to 17 comes out as 1 but is listed as R 1. M stands for channels up to 16 and R for those above,
// less 16, so 40 is shown as R24. Channels 0 and 40 pass unchanged. The measure count rises at a
// measure end and also at a same-measure event, which is why measure 3 is reached after a single
// measure end.
TEST(RewriteTrack, ListsEventsWithTheChannelBeforeTheMapAndTheMeasureCount) {
  RewriteHarness h;
  for (int j = 1; j <= 16; ++j) {  // the ports swapped, as /S does
    h.state->table.channelMap[j] = static_cast<std::uint8_t>(j + 16);
    h.state->table.channelMap[j + 16] = static_cast<std::uint8_t>(j);
  }
  // The program map too is indexed by the channel before the swap: the entry for 17 applies
  // although the track then plays on 1.
  h.state->table.programMap[17][9] = {1, 0, 10, 0};
  auto result =
      h.rewrite({programChange(1), measureEnd(), channelChange(17), programChange(9), sameMeasure(0, 44),
                 channelChange(0), programChange(2), channelChange(40), programChange(3), channelChange(3),
                 programChange(4), channelChange(1), channelChange(32)},
                1, 1);
  EXPECT_EQ(result.events,
            (std::vector<Event>{programChange(1), measureEnd(), channelChange(1), programChange(10),
                                sameMeasure(0, 44), channelChange(0), programChange(2), channelChange(40),
                                programChange(3), channelChange(19), programChange(4), channelChange(17),
                                channelChange(16), kEnd}));
  EXPECT_EQ(result.log, crlf("   1 M 1 PROGRAM    1         \n"
                             "   2 R 1 PROGRAM    9       10\n"
                             "   3 M 0 PROGRAM    2         \n"
                             "   3 R24 PROGRAM    3         \n"
                             "   3 M 3 PROGRAM    4         \n"));
}

// A same-measure event holds a byte position in its track, so events inserted ahead of its target
// must be added to it, four bytes for each. The bank and program inserted in measure 1 make 8.
// Events that name a measure before the insertion, like the one for measure 0, are left alone.
TEST(RewriteTrack, MovesSameMeasurePositionsPastInsertedEvents) {
  RewriteHarness h;
  h.startChannelWith(1, 2, 7, 1);
  // The low two bits of the third byte are the high bits of the measure: 0xA9 gives 1, so the
  // measure is 0x100 + 0x34 = 308. The position is 0x12A9 with those bits cleared, 0x12A8.
  const Event laterMeasure = {0xFC, 0x34, 0xA9, 0x12};  // measure 308, position 0x12A8
  const Event measureZero = sameMeasure(0, 44);
  auto result = h.rewrite({note(60, 48, 40, 100), laterMeasure, measureZero}, 1, 1);
  // 0x12A8 + 8 is 0x12B0; with the measure bits put back the third byte is 0xB1. Changing those
  // bits would name another measure.
  const Event moved = {0xFC, 0x34, 0xB1, 0x12};  // position 0x12B0, still measure 308
  EXPECT_EQ(result.events, (std::vector<Event>{bankSelect(2), programChange(7), note(60, 48, 40, 100), moved,
                                               measureZero, kEnd}));
  // Insertions in measure 2 leave a same-measure event of measure 1 where it was.
  RewriteHarness second;
  // This mapping turns one event into two, so it adds only 4 bytes: position 100 in measure 2
  // becomes 104.
  second.state->table.programMap[1][5] = {1, 1, 6, 3};
  auto shifted =
      second.rewrite({measureEnd(), programChange(5), sameMeasure(1, 44), sameMeasure(2, 100)}, 1, 1);
  EXPECT_EQ(shifted.events, (std::vector<Event>{measureEnd(), bankSelect(3), programChange(6),
                                                sameMeasure(1, 44), sameMeasure(2, 104), kEnd}));
}

TEST(RewriteTrack, AnEmptyTrackIsItsEndOfTrackEvent) {
  RewriteHarness h;
  EXPECT_EQ(h.rewrite({}).events, std::vector<Event>{kEnd});
  // Events after the end of the track are not converted; bytes of a partial last event are dropped.
  EXPECT_EQ(h.rewriteBytes({0x3C, 0, 0, 0, 0xFF, 0, 0, 0, 0x3C, 1, 1, 1}, 1, 1).events,
            (std::vector<Event>{note(60, 0, 0, 0), kEnd}));
  // Two bytes are too few for an event. The output still closes with an end of track, though these
  // bytes contain none.
  EXPECT_EQ(h.rewriteBytes({0x3C, 0, 0, 0, 0x3C, 1}, 1, 1).events,
            (std::vector<Event>{note(60, 0, 0, 0), kEnd}));
}

}  // namespace
}  // namespace tonex
