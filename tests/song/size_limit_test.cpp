// The converted events of a track, end-of-track event included, never take more than 65488 bytes:
// the copied events, the inserted ones and the end of track are each checked before they are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "song/rewrite_harness.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

using fixture::Event;
using fixture::note;
using testing::RewriteHarness;

constexpr std::size_t kLimit = 65488;
constexpr std::uint8_t kUntouched = 0xAA;
const Event kFiller = fixture::controlChange(7, 100);  // copied as it is
const Event kSound = note(60, 48, 40, 100);

std::vector<Event> fillers(std::size_t count) { return std::vector<Event>(count, kFiller); }
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  const char* name;
  std::vector<Event> input;
  bool initialBank;  // the channel's first note takes an initial bank select
  bool fits;
  Event lastWritten;  // the event that ends at the limit (or before the end of track)
};

TEST(SizeLimit, NoEventIsWrittenPastTheLimit) {
  const Event bank = fixture::controlChange(0, 2);
  const Event program = fixture::programChange(7);
  const std::vector<Case> cases = {
      {"16371 events and the end of track fit exactly", fillers(16371), false, true, kFiller},
      {"the end of track", fillers(16372), false, false, kFiller},
      {"a copied event", std::vector<Event>{kSound} + fillers(16371), false, false, kFiller},
      {"an inserted event", fillers(16371) + std::vector<Event>{kSound}, true, false, bank},
      {"the note after the inserted program change", fillers(16371) + std::vector<Event>{kSound}, false,
       false, program},
      {"the end of track after an inserted event", fillers(16370) + std::vector<Event>{kSound}, false, false,
       kSound},
  };
  for (const Case& c : cases) {
    RewriteHarness h;
    h.outputFill = kUntouched;
    auto& table = h.state->table;
    table.initialProgram[1] = 7, table.initialProgramSet[1] = 1;
    if (c.initialBank) table.initialBank[1] = 2, table.initialBankSet[1] = 1;
    h.state->firstNotes[1].track = 1;
    try {
      auto result = h.rewrite(c.input);
      EXPECT_TRUE(c.fits) << c.name;
      EXPECT_EQ(result.events.size() * 4, kLimit) << c.name;
    } catch (const ProgramExit& end) {
      EXPECT_FALSE(c.fits) << c.name;
      EXPECT_EQ(end.status(), 1);
      EXPECT_EQ(fixture::consoleText(end), asLine(texts::kTrackTooLarge)) << c.name;
    }
    const auto& out = h.state->tracks.output;
    std::size_t lastEvent = c.fits ? kLimit - 8 : kLimit - 4;
    EXPECT_EQ((Event{out[lastEvent], out[lastEvent + 1], out[lastEvent + 2], out[lastEvent + 3]}),
              c.lastWritten)
        << c.name;
    for (std::size_t b = kLimit; b < out.size(); ++b)
      EXPECT_EQ(out[b], kUntouched) << c.name << " byte " << b;
  }
}

TEST(SizeLimit, TheLogKeepsTheLineOfTheEventThatDidNotFit) {
  RewriteHarness h;
  h.state->table.programMap[1][5] = {1, 1, 6, 3};
  EXPECT_THROW(h.rewrite(fillers(16371) + std::vector<Event>{fixture::programChange(5)}), ProgramExit);
  EXPECT_EQ(h.logText(), "   1 M 1 PROGRAM    5  ");
}

}  // namespace
}  // namespace tonex
