// The two questions of a run, answered through standard input: the LOG-only question when no output
// name is given and the overwrite question when the output song exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex {
namespace {

using fixture::RunResult;
using fixture::Workspace;

std::string song() { return fixture::asString(fixture::Song{}.bytes()); }

struct AnswerCase {
  std::string keys;        // standard input, then its end
  int asked;               // how often the question is written, each time followed by a line end
  bool goesOn;             // true: yes, the run goes on; false: status 1 right after the last line end
  bool inputEnds = false;  // the input ends before an answer: a hint about --yes on standard error
};

const AnswerCase kAnswers[] = {
    {"Y", 1, true},     {"y", 1, true},        {"N", 1, false}, {"n", 1, false},
    {"\x1b", 1, false}, {"", 1, false, true},  {"xY", 2, true}, {"\n?y", 3, true},
    {"qN", 2, false},   {"a", 2, false, true},  // another key, then the end of input
    {"YN", 1, true},                            // only one key is read
};

// Checks one run against an answer case: the question repeated exactly as often as the keys ask
// for it, then either nothing more and status 1, or the rest of the run.
void expectAnswered(const RunResult& result, const std::string& question, const AnswerCase& c) {
  std::string asked;
  for (int i = 0; i < c.asked; ++i) asked += question + "\n";
  std::string label = ::testing::PrintToString(c.keys);
  const std::string hint =
      "tonex: " + fixture::sjis("入力が終わったため、Ｎと答えました（--yes ならＹと答えます）\n");
  EXPECT_EQ(result.err, c.inputEnds ? hint : "") << label;
  if (c.goesOn) {
    EXPECT_EQ(result.status, 0) << label << result.out;
    EXPECT_TRUE(result.out.starts_with(asked)) << label << ::testing::PrintToString(result.out);
    EXPECT_TRUE(result.out.ends_with("\n\n")) << label;
    EXPECT_EQ(result.out.find(question, asked.size()), std::string::npos) << label;
  } else {
    EXPECT_EQ(result.status, 1) << label;
    EXPECT_EQ(result.out, asked) << label;
  }
}

TEST(Questions, LogOnlyIsAskedWhenNoOutputNameIsGiven) {
  const std::string question(texts::kAskLogOnly);
  for (const AnswerCase& c : kAnswers) {
    Workspace ws;
    ws.write("SONG.RCP", song());
    RunResult result = ws.run({"/E", "SONG"}, c.keys);
    expectAnswered(result, question, c);
    if (!c.goesOn) {
      EXPECT_FALSE(ws.exists("SONG.LOG")) << ::testing::PrintToString(c.keys);
    }
  }
}

TEST(Questions, LogOnlyIsAskedBeforeTheInputIsLookedFor) {
  Workspace ws;
  RunResult result = ws.run({"MISSING", ""}, "Y");
  EXPECT_EQ(result.out,
            std::string(texts::kAskLogOnly) + "\n" + formatText(texts::kInputNotFound, "MISSING.RCP"));
  EXPECT_EQ(result.status, 1);
}

TEST(Questions, OverwriteIsAskedWithTheCompletedOutputName) {
  const std::string question = formatText(texts::kAskOverwrite, "OUT.RCP");
  for (const AnswerCase& c : kAnswers) {
    Workspace ws;
    ws.write("SONG.RCP", song());
    ws.write("OUT.RCP", "old");
    RunResult result = ws.run({"/E", "SONG", "out.mid"}, c.keys);
    expectAnswered(result, question, c);
    if (!c.goesOn) {
      EXPECT_EQ(ws.read("OUT.RCP"), "old") << ::testing::PrintToString(c.keys);
    }
  }
}

TEST(Questions, NothingIsAskedForANewOutput) {
  Workspace ws;
  ws.write("SONG.RCP", song());
  RunResult result = ws.run({"/E", "SONG", "OUT"}, "N");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find(formatText(texts::kAskOverwrite, "OUT.RCP")), std::string::npos);
}

}  // namespace
}  // namespace tonex
