// The entry language's edge cases: precedence, /R, selections, ranges and long numbers.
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

TEST(TableEntries, EdgeCases) {
  runCases({
      // Initial programs and banks: the first bank stays, a later IP with a bank replaces it.
      {"IB after IP with a bank",
       {"IP 3 2:17", "IB 3 9"},
       false,
       [](auto& t) { EXPECT_EQ(t.table.initialBank[3], 2); }},
      {"IP with a bank after IB",
       {"IB 3 9", "IP 3 4:17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialBank[3], 4);
         EXPECT_EQ(t.table.initialProgram[3], 17);
       }},
      {"IP without a bank keeps the bank",
       {"IP 3 2:17", "IP 3 5"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialProgram[3], 5);
         EXPECT_EQ(t.table.initialBankSet[3], 1);
         EXPECT_EQ(t.table.initialBank[3], 2);
       }},
      {"IB 3 X with a bank set", {"IP 3 2:17", "IB 3 X"}, false, nullptr},
      {"IB 3 X without a bank", {"IB 3 X"}, true, nullptr},
      {"IB without bank", {"IB 3"}, true, nullptr},
      {"IP 1 and IP 1 : store nothing",
       {"IP 1", "IP 1 :", "IP 1 5:"},
       false,
       [](auto& t) { EXPECT_EQ(t.table.initialProgramSet[1] + t.table.initialBankSet[1], 0); }},
      {"IP 0 5", {"IP 0 5"}, true, nullptr},
      {"IP 33 5", {"IP 33 5"}, true, nullptr},
      {"IP 1 128", {"IP 1 128"}, true, nullptr},
      {"127, the highest program and note, and program and note 0",
       {"IP 1 127", "CHSEL 1", "P 0 127", "N 60 127", "N 0 1"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialProgram[1], 127);
         EXPECT_EQ(program(t, 1, 0), (std::vector<int>{1, 0, 127, 0}));
         EXPECT_EQ(note(t, 1, 60), (std::vector<int>{1, 127}));
         EXPECT_EQ(note(t, 1, 0), (std::vector<int>{1, 1}));
       }},
      {"IP 1 128:5", {"IP 1 128:5"}, true, nullptr},
      {"IP 1 :5 has no bank",
       {"IP 1 :5"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.initialProgram[1], 5);
         EXPECT_EQ(t.table.initialBankSet[1], 0);
       }},
      {"IP 1 X", {"IP 1 X"}, true, nullptr},
      {"CH 3", {"CH 3"}, true, nullptr},
      {"CH 3 33", {"CH 3 33"}, true, nullptr},
      {"CH 5 0", {"CH 5 0"}, true, nullptr},
      {"later CH wins",
       {"CH 3 4", "CH 3 7 junk"},
       false,
       [](auto& t) { EXPECT_EQ(t.table.channelMap[3], 7); }},
      // /R shifts CHSEL ranges within 1..16 and NOSEL channels, nothing else.
      {"CHSEL 1 16 with /R",
       {"CHSEL 1 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), channelRange(17, 32)); },
       true},
      {"CHSEL 10 20 with /R",
       {"CHSEL 10 20"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), channelRange(10, 20)); },
       true},
      {"CH, IP, IB with /R",
       {"CH 3 4", "IP 3 5", "IB 3 6"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.table.channelMap[3], 4);
         EXPECT_EQ(t.table.initialProgram[3], 5);
         EXPECT_EQ(t.table.initialBank[3], 6);
         EXPECT_EQ(t.table.initialProgramSet[19], 0);
       },
       true},
      {"CM6SEL is not shifted again with /R",
       {"CM6SEL #PCM"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selection.channels), (std::vector<int>{4, 5}));
       },
       true},
      // Selections.
      {"CHSEL 3 X",
       {"CHSEL 3 X"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), std::vector<int>{3}); }},
      {"CHSEL 3 33", {"CHSEL 3 33"}, true, nullptr},
      {"CHSEL 33", {"CHSEL 33"}, true, nullptr},
      {"CHSEL alone", {"CHSEL"}, true, nullptr},
      {"CHSEL replaces the selection",
       {"CHSEL 1 8", "CHSEL 20"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selection.channels), std::vector<int>{20}); }},
      {"NOSEL of the last channel",
       {"CHSEL 5", "NOSEL 6", "NOSEL 5", "P 1 2", "HELLO"},
       false,
       [](auto& t) {
         EXPECT_FALSE(t.selection.active);
         EXPECT_TRUE(nothingMapped(t));
       }},
      {"NOSEL 33", {"CHSEL 5", "NOSEL 33"}, true, nullptr},
      {"CM6SEL #PCM then CHSEL 1 4",
       {"CM6SEL #PCM", "CHSEL 1 4", "T C100 7"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.selection.section, TableSection::kPcm);
         for (int c = 1; c <= 4; ++c) EXPECT_EQ(program(t, c, 20), (std::vector<int>{1, 0, 7, 0}));
         EXPECT_EQ(program(t, 5, 20), kUnmapped);
       }},
      {"CM6SEL #PCM then CHSEL 1 4, an LA timbre", {"CM6SEL #PCM", "CHSEL 1 4", "T A12 7"}, true, nullptr},
      {"CM6SEL of an unknown section",
       {"CHSEL 1", "CM6SEL #DRUMS"},
       true,
       [](auto& t) {
         EXPECT_FALSE(t.selection.active);
         EXPECT_TRUE(flaggedChannels(t.selection.channels).empty());
       }},
      {"CM6SEL alone", {"CM6SEL"}, true, nullptr},
      {"CM6SEL without a setup selects nothing",
       {"CM6SEL #LA", "P 5 20", "N 1 2", "T A0 40"},
       false,
       [](auto& t) {
         EXPECT_TRUE(t.selection.active);
         EXPECT_TRUE(nothingMapped(t));
       },
       false,
       false},
      {"T with no setup read matches no patch",
       {"CM6SEL #LA", "CHSEL 1 2", "T A0 40"},
       false,
       [](auto& t) { EXPECT_TRUE(nothingMapped(t)); },
       false,
       false},
      // Programs, notes and timbres.
      {"T before any CM6SEL",
       {"CHSEL 1", "T A12 40", "T ???"},
       false,
       [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      {"T then P: P wins",
       {"CM6SEL #LA", "T A12 40", "P 7 50"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 7), (std::vector<int>{1, 0, 50, 0}));
         EXPECT_EQ(program(t, 1, 9), (std::vector<int>{1, 0, 40, 0}));
       }},
      {"P then T: P stays",
       {"CM6SEL #LA", "P 7 3:50", "T A12 40"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 7), (std::vector<int>{1, 1, 50, 3}));
         EXPECT_EQ(program(t, 1, 9), (std::vector<int>{1, 0, 40, 0}));
       }},
      {"the earlier T wins",
       {"CM6SEL #LA", "T A12 40", "T A12 41"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 2, 9), (std::vector<int>{1, 0, 40, 0}));
       }},
      {"later P wins",
       {"CHSEL 1", "P 5 1:20", "P 5 21"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 5), (std::vector<int>{1, 0, 21, 0}));
       }},
      {"P values that store nothing",
       {"CHSEL 1", "P 5", "P 5 :", "P 5 3:"},
       false,
       [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      {"P with a second colon",
       {"CHSEL 1", "P 5 1:2:3"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 1, 5), (std::vector<int>{1, 1, 2, 1}));
       }},
      {"P 5 128", {"CHSEL 1", "P 5 128"}, true, nullptr},
      {"P 5 128:1", {"CHSEL 1", "P 5 128:1"}, true, nullptr},
      {"P 5 X", {"CHSEL 1", "P 5 X"}, true, nullptr},
      {"P alone", {"CHSEL 1", "P"}, true, nullptr},
      {"N without new note", {"CHSEL 1", "N 36"}, false, [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      {"N 36 X", {"CHSEL 1", "N 36 X"}, true, nullptr},
      {"N 36 128", {"CHSEL 1", "N 36 128"}, true, nullptr},
      {"N 128 1", {"CHSEL 1", "N 128 1"}, true, nullptr},
      {"later N wins",
       {"CHSEL 1", "N 36 35", "N 36 0"},
       false,
       [](auto& t) {
         EXPECT_EQ(note(t, 1, 36), (std::vector<int>{1, 0}));
       }},
      {"T I63 in an LA section", {"CM6SEL #LA", "T I63 1"}, false, nullptr},
      {"T A64 in an LA section", {"CM6SEL #LA", "T A64 1"}, true, nullptr},
      {"T C128 in a PCM section", {"CM6SEL #PCM", "T C128 1"}, true, nullptr},
      {"T A without number", {"CM6SEL #LA", "T A"}, true, nullptr},
      {"T without timbre", {"CM6SEL #LA", "T"}, true, nullptr},
      {"T A12:3 40", {"CM6SEL #LA", "T A12:3 40"}, true, nullptr},
      {"T A12 with no value",
       {"CM6SEL #LA", "T A12", "T A12 5:"},
       false,
       [](auto& t) { EXPECT_TRUE(nothingMapped(t)); }},
      // Numbers: leading zeros are read, long numbers are out of range and never wrapped.
      {"leading zeros",
       {"CHSEL 0001 0002", "P 0005 0000:0020", "CH 03 004"},
       false,
       [](auto& t) {
         EXPECT_EQ(program(t, 2, 5), (std::vector<int>{1, 1, 20, 0}));
         EXPECT_EQ(t.table.channelMap[3], 4);
       }},
      {"many leading zeros",
       {"IP 1 " + std::string(200, '0') + "7"},
       false,
       [](auto& t) { EXPECT_EQ(t.table.initialProgram[1], 7); }},
      {"P 65541 1 (5 when wrapped)", {"CHSEL 1", "P 65541 1"}, true, nullptr},
      {"P 1 65541", {"CHSEL 1", "P 1 65541"}, true, nullptr},
      {"CH 65539 2 (3 when wrapped)", {"CH 65539 2"}, true, nullptr},
      {"IB 1 65663 (127 when wrapped)", {"IB 1 65663"}, true, nullptr},
      {"CHSEL 1 65538", {"CHSEL 1 65538"}, true, nullptr},
      {"T A65548 (12 when wrapped)", {"CM6SEL #LA", "T A65548 1"}, true, nullptr},
      {"a number of 200 digits", {"IP 1 " + std::string(200, '9')}, true, nullptr},
      // Unrecognised words: ignored while no selection is in force, malformed during one.
      {"a word before a selection", {"HELLO 1 2"}, false, nullptr},
      {"a word during a selection", {"CHSEL 1", "HELLO 1 2"}, true, nullptr},
      {"NOSEL, P, N, T before a selection", {"NOSEL X", "P X", "N X", "T X"}, false, nullptr},
      {"a keyword must be a whole word", {"CHSEL 1", "P5 20"}, true, nullptr},
  });
}

}  // namespace
}  // namespace tonex
