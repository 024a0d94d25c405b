// The entry language: each case is a few table lines and the state they must leave, or malformed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "table_bench.h"

namespace tonex {
namespace {

using testing::channelRange;
using testing::flaggedChannels;
using testing::TableBench;
using Check = std::function<void(const ConversionTable&)>;

struct EntryCase {
  const char* title;
  std::vector<std::string> lines;
  bool malformed;
  Check check;              // may be empty
  bool secondPort = false;  // /R: tableChannelShift 16
  bool setupRead = true;
};

// mapped, hasBank, newProgram, newBank
std::vector<int> program(const ConversionTable& t, int channel, int source) {
  const ProgramMapEntry& e = t.programMap[channel][source];
  return {e.mapped, e.hasBank, e.newProgram, e.newBank};
}
std::vector<int> note(const ConversionTable& t, int channel, int source) {
  const NoteMapEntry& e = t.noteMap[channel][source];
  return {e.mapped, e.newNote};
}
const std::vector<int> kUnmapped{0, 0, 0, 0};

bool nothingMapped(const ConversionTable& t) {
  for (int c = 0; c <= kLastChannel; ++c) {
    for (int k = 0; k < 128; ++k) {
      if (t.programMap[c][k].mapped != 0 || t.noteMap[c][k].mapped != 0) return false;
    }
  }
  return true;
}

// The setup of every case (unless setupRead is false): LA parts on channels 1 and 2, PCM parts on 4 and 5,
// rhythm on 10. Programs 7 and 9 play LA timbre A12, program 8 plays B12; program 20 plays PCM tone C100,
// program 21 I100. Every other patch is A0 / I000.
void runCases(const std::vector<EntryCase>& cases) {
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.title);
    TableBench bench;
    if (c.secondPort) bench.options.tableChannelShift = 16;
    if (c.setupRead) {  // without a setup the part channel sets stay empty
      bench.options.laChannels[1] = bench.options.laChannels[2] = 1;
      bench.options.pcmChannels[4] = bench.options.pcmChannels[5] = 1;
      bench.options.rhythmChannels[10] = 1;
      bench.setup->loaded = true;
      bench.setLaPatch(7, 0, 12);
      bench.setLaPatch(9, 0, 12);
      bench.setLaPatch(8, 1, 12);
      bench.setPcmPatch(20, 1, 100);
      bench.setPcmPatch(21, 0, 100);
    }
    std::string error = bench.run(c.lines);
    EXPECT_EQ(!error.empty(), c.malformed) << error;
    if (c.check) c.check(*bench.table);
  }
}

TEST(TableEntries, WorkedExamples) {
  runCases({
      {"CH 3 4", {"CH 3 4"}, false, [](auto& t) { EXPECT_EQ(t.channelMap[3], 4); }},
      {"IP 2 17",
       {"IP 2 17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialProgramSet[2], 1);
         EXPECT_EQ(t.initialProgram[2], 17);
         EXPECT_EQ(t.initialBankSet[2], 0);
       }},
      {"IP 2 8:17",
       {"IP 2 8:17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialProgram[2], 17);
         EXPECT_EQ(t.initialBankSet[2], 1);
         EXPECT_EQ(t.initialBank[2], 8);
       }},
      {"IP 2 8:",
       {"IP 2 8:"},
       false,
       [](auto& t) { EXPECT_EQ(t.initialProgramSet[2] + t.initialBankSet[2], 0); }},
      {"IB 2 8",
       {"IB 2 8"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialBankSet[2], 1);
         EXPECT_EQ(t.initialBank[2], 8);
         EXPECT_EQ(t.initialProgramSet[2], 0);
       }},
      {"CHSEL 10",
       {"CHSEL 10"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.selectionActive, 1);
         EXPECT_EQ(flaggedChannels(t.selectedChannels), std::vector<int>{10});
       }},
      {"CHSEL 0 16",
       {"CHSEL 0 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), channelRange(1, 16)); }},
      {"CHSEL 0 16 with /R",
       {"CHSEL 0 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), channelRange(17, 32)); },
       true},
      {"CHSEL 0 ends the selection",
       {"CHSEL 1 4", "CHSEL 0", "P 5 20", "N 1 2", "T A12 4", "NOSEL 99", "X"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.selectionActive, 0);
         EXPECT_TRUE(flaggedChannels(t.selectedChannels).empty());
         EXPECT_TRUE(nothingMapped(t));
       }},
      {"CHSEL 5 3", {"CHSEL 5 3"}, true, nullptr},
      {"CM6SEL #LA",
       {"CM6SEL #LA"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selectedChannels), (std::vector<int>{1, 2}));
         EXPECT_EQ(t.sectionKind, kSectionLa);
         EXPECT_EQ(t.selectionActive, 1);
       }},
      {"NOSEL 4",
       {"CHSEL 1 5", "NOSEL 4"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selectedChannels), (std::vector<int>{1, 2, 3, 5}));
       }},
      {"NOSEL 4 with /R",
       {"CHSEL 1 5", "NOSEL 4"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selectedChannels), (std::vector<int>{17, 18, 19, 21}));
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
         EXPECT_EQ(flaggedChannels(t.selectedChannels), std::vector<int>{10});
         EXPECT_TRUE(nothingMapped(t));
       }},
  });
}

TEST(TableEntries, EdgeCases) {
  runCases({
      // Initial programs and banks: the first bank stays, a later IP with a bank replaces it.
      {"IB after IP with a bank",
       {"IP 3 2:17", "IB 3 9"},
       false,
       [](auto& t) { EXPECT_EQ(t.initialBank[3], 2); }},
      {"IP with a bank after IB",
       {"IB 3 9", "IP 3 4:17"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialBank[3], 4);
         EXPECT_EQ(t.initialProgram[3], 17);
       }},
      {"IP without a bank keeps the bank",
       {"IP 3 2:17", "IP 3 5"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialProgram[3], 5);
         EXPECT_EQ(t.initialBankSet[3], 1);
         EXPECT_EQ(t.initialBank[3], 2);
       }},
      {"IB 3 X with a bank set", {"IP 3 2:17", "IB 3 X"}, false, nullptr},
      {"IB 3 X without a bank", {"IB 3 X"}, true, nullptr},
      {"IB without bank", {"IB 3"}, true, nullptr},
      {"IP 1 and IP 1 : store nothing",
       {"IP 1", "IP 1 :", "IP 1 5:"},
       false,
       [](auto& t) { EXPECT_EQ(t.initialProgramSet[1] + t.initialBankSet[1], 0); }},
      {"IP 0 5", {"IP 0 5"}, true, nullptr},
      {"IP 33 5", {"IP 33 5"}, true, nullptr},
      {"IP 1 128", {"IP 1 128"}, true, nullptr},
      {"IP 1 128:5", {"IP 1 128:5"}, true, nullptr},
      {"IP 1 :5 has no bank",
       {"IP 1 :5"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.initialProgram[1], 5);
         EXPECT_EQ(t.initialBankSet[1], 0);
       }},
      {"IP 1 X", {"IP 1 X"}, true, nullptr},
      {"CH 3", {"CH 3"}, true, nullptr},
      {"CH 3 33", {"CH 3 33"}, true, nullptr},
      {"later CH wins", {"CH 3 4", "CH 3 7 junk"}, false, [](auto& t) { EXPECT_EQ(t.channelMap[3], 7); }},
      // /R shifts CHSEL ranges within 1..16 and NOSEL channels, nothing else.
      {"CHSEL 1 16 with /R",
       {"CHSEL 1 16"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), channelRange(17, 32)); },
       true},
      {"CHSEL 10 20 with /R",
       {"CHSEL 10 20"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), channelRange(10, 20)); },
       true},
      {"CH, IP, IB with /R",
       {"CH 3 4", "IP 3 5", "IB 3 6"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.channelMap[3], 4);
         EXPECT_EQ(t.initialProgram[3], 5);
         EXPECT_EQ(t.initialBank[3], 6);
         EXPECT_EQ(t.initialProgramSet[19], 0);
       },
       true},
      {"CM6SEL is not shifted again with /R",
       {"CM6SEL #PCM"},
       false,
       [](auto& t) {
         EXPECT_EQ(flaggedChannels(t.selectedChannels), (std::vector<int>{4, 5}));
       },
       true},
      // Selections.
      {"CHSEL 3 X",
       {"CHSEL 3 X"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), std::vector<int>{3}); }},
      {"CHSEL 3 33", {"CHSEL 3 33"}, true, nullptr},
      {"CHSEL 33", {"CHSEL 33"}, true, nullptr},
      {"CHSEL alone", {"CHSEL"}, true, nullptr},
      {"CHSEL replaces the selection",
       {"CHSEL 1 8", "CHSEL 20"},
       false,
       [](auto& t) { EXPECT_EQ(flaggedChannels(t.selectedChannels), std::vector<int>{20}); }},
      {"NOSEL of the last channel",
       {"CHSEL 5", "NOSEL 6", "NOSEL 5", "P 1 2", "HELLO"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.selectionActive, 0);
         EXPECT_TRUE(nothingMapped(t));
       }},
      {"NOSEL 33", {"CHSEL 5", "NOSEL 33"}, true, nullptr},
      {"CM6SEL #PCM then CHSEL 1 4",
       {"CM6SEL #PCM", "CHSEL 1 4", "T C100 7"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.sectionKind, kSectionPcm);
         for (int c = 1; c <= 4; ++c) EXPECT_EQ(program(t, c, 20), (std::vector<int>{1, 0, 7, 0}));
         EXPECT_EQ(program(t, 5, 20), kUnmapped);
       }},
      {"CM6SEL #PCM then CHSEL 1 4, an LA timbre", {"CM6SEL #PCM", "CHSEL 1 4", "T A12 7"}, true, nullptr},
      {"CM6SEL of an unknown section",
       {"CHSEL 1", "CM6SEL #DRUMS"},
       true,
       [](auto& t) {
         EXPECT_EQ(t.selectionActive, 0);
         EXPECT_TRUE(flaggedChannels(t.selectedChannels).empty());
       }},
      {"CM6SEL alone", {"CM6SEL"}, true, nullptr},
      {"CM6SEL without a setup selects nothing",
       {"CM6SEL #LA", "P 5 20", "N 1 2", "T A0 40"},
       false,
       [](auto& t) {
         EXPECT_EQ(t.selectionActive, 1);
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
         EXPECT_EQ(t.channelMap[3], 4);
       }},
      {"many leading zeros",
       {"IP 1 " + std::string(200, '0') + "7"},
       false,
       [](auto& t) { EXPECT_EQ(t.initialProgram[1], 7); }},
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
