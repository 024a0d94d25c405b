// The entry language's worked examples: each line and the state it leaves, or malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_entry_cases.h"

namespace tonex {
namespace {

using testing::channelRange;
using testing::flaggedChannels;
using testing::kUnmapped;
using testing::note;
using testing::nothingMapped;
using testing::program;
using testing::runCases;

TEST(TableEntries, WorkedExamples) {
  runCases({
      {"CH 3 4", {"CH 3 4"}, false, [](auto& t) { EXPECT_EQ(t.table.channelMap[3], 4); }},
      {"IP 2 17",
       {"IP 2 17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialProgramSet[2], 1);
         EXPECT_EQ(t.table.initialProgram[2], 17);
         EXPECT_EQ(t.table.initialBankSet[2], 0);
       }},
      {"IP 2 8:17",
       {"IP 2 8:17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialProgram[2], 17);
         EXPECT_EQ(t.table.initialBankSet[2], 1);
         EXPECT_EQ(t.table.initialBank[2], 8);
       }},
      {"IP 2 8:",
       {"IP 2 8:"},
       false,
       [](auto& t) { EXPECT_EQ(t.table.initialProgramSet[2] + t.table.initialBankSet[2], 0); }},
      {"IB 2 8",
       {"IB 2 8"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialBankSet[2], 1);
         EXPECT_EQ(t.table.initialBank[2], 8);
         EXPECT_EQ(t.table.initialProgramSet[2], 0);
       }},
      {"CHSEL 10",
       {"CHSEL 10"},
       false,
       [](auto& t) {
         EXPECT_TRUE(t.selection.active);
         EXPECT_EQ(flaggedChannels(t.selection.channels), std::vector<int>{10});
       }},
      {"CHSEL 0 16",
       {"CHSEL 0 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), channelRange(1, 16)); }},
      {"CHSEL 0 16 with /R",
       {"CHSEL 0 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), channelRange(17, 32)); },
       true},
      {"CHSEL 0 ends the selection",
       {"CHSEL 1 4", "CHSEL 0", "P 5 20", "N 1 2", "T A12 4", "NOSEL 99", "X"},
       false,
       [](auto& t) {
         EXPECT_FALSE(t.selection.active);
         EXPECT_TRUE(flaggedChannels(t.selection.channels).empty());
         EXPECT_TRUE(nothingMapped(t));
       }},
      {"CHSEL 5 3", {"CHSEL 5 3"}, true, nullptr},
      {"CM6SEL #LA",
       {"CM6SEL #LA"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selection.channels), (std::vector<int>{1, 2}));
         EXPECT_EQ(t.selection.section, TableSection::kLa);
         EXPECT_TRUE(t.selection.active);
       }},
      {"NOSEL 4",
       {"CHSEL 1 5", "NOSEL 4"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selection.channels), (std::vector<int>{1, 2, 3, 5}));
       }},
      {"NOSEL 4 with /R",
       {"CHSEL 1 5", "NOSEL 4"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selection.channels), (std::vector<int>{17, 18, 19, 21}));
       },
       true},
      {"P 5 20",
       {"CHSEL 1 2", "P 5 20"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 5), (std::vector<int>{1, 0, 20, 0}));
         EXPECT_EQ(program(t, 2, 5), (std::vector<int>{1, 0, 20, 0}));
         EXPECT_EQ(program(t, 3, 5), kUnmapped);
       }},
      {"P 5 1:20",
       {"CHSEL 1", "P 5 1:20"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 5), (std::vector<int>{1, 1, 20, 1}));
       }},
      {"P 5 1 2",
       {"CHSEL 1", "P 5 1 2"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 5), (std::vector<int>{1, 0, 12, 0}));
       }},
      {"P 128 1", {"CHSEL 1", "P 128 1"}, true, [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      {"N 49 0",
       {"CHSEL 3 4", "N 49 0"},
       false,
       [](auto& t) {
         EXPECT_EQ(note(t, 3, 49), (std::vector<int>{1, 0}));
         EXPECT_EQ(note(t, 4, 49), (std::vector<int>{1, 0}));
         EXPECT_EQ(note(t, 5, 49), (std::vector<int>{0, 0}));
       }},
      {"N 36 35",
       {"CHSEL 3", "N 36 35"},
       false,
       [](auto& t) {
         EXPECT_EQ(note(t, 3, 36), (std::vector<int>{1, 35}));
       }},
      {"T A12 40",
       {"CM6SEL #LA", "T A12 40"},
       false,
       [](auto& t) {
         for (int c : {1, 2}) {
           EXPECT_EQ(program(t, c, 7), (std::vector<int>{1, 0, 40, 0}));
           EXPECT_EQ(program(t, c, 9), (std::vector<int>{1, 0, 40, 0}));
           EXPECT_EQ(program(t, c, 8), kUnmapped);  // B12
         }
         EXPECT_EQ(program(t, 3, 7), kUnmapped);
       }},
      {"T C100 2:7",
       {"CM6SEL #PCM", "T C100 2:7"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 4, 20), (std::vector<int>{1, 1, 7, 2}));
         EXPECT_EQ(program(t, 5, 20), (std::vector<int>{1, 1, 7, 2}));
         EXPECT_EQ(program(t, 4, 21), kUnmapped);  // I100
       }},
      {"T A 12 40", {"CM6SEL #LA", "T A 12 40"}, true, [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      {"T C12 40 in an LA section", {"CM6SEL #LA", "T C12 40"}, true, nullptr},
      {"T C12 40 after CM6SEL #RHYTHM",
       {"CM6SEL #RHYTHM", "T C12 40"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selection.channels), std::vector<int>{10});
         EXPECT_TRUE(nothingMapped(t));
       }},
  });
}

}  // namespace
}  // namespace tonex
