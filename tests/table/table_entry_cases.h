// Cases of the entry language: a few table lines and the state they must leave, or malformed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "table_bench.h"

namespace tonex::testing {

// The table and the selection as the lines left them.
struct TableAfter {
  const ConversionTable& table;
  const TableSelection& selection;
};

using Check = std::function<void(const TableAfter&)>;

struct EntryCase {
  const char* title;
  std::vector<std::string> lines;
  bool malformed;
  Check check;              // may be empty
  bool secondPort = false;  // /R: tableChannelShift 16
  bool setupRead = true;
};

// mapped, hasBank, newProgram, newBank
inline std::vector<int> program(const TableAfter& t, int channel, int source) {
  const ProgramMapEntry& e = t.table.programMap[channel][source];
  return {e.mapped, e.hasBank, e.newProgram, e.newBank};
}
inline std::vector<int> note(const TableAfter& t, int channel, int source) {
  const NoteMapEntry& e = t.table.noteMap[channel][source];
  return {e.mapped, e.newNote};
}
inline const std::vector<int> kUnmapped{0, 0, 0, 0};

inline bool nothingMapped(const TableAfter& after) {
  const ConversionTable& t = after.table;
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
inline void runCases(const std::vector<EntryCase>& cases) {
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.title);
    TableBench bench;
    if (c.secondPort) bench.channelShift = 16;
    if (c.setupRead) {  // without a setup the part channel sets stay empty
      bench.channels.la[1] = bench.channels.la[2] = 1;
      bench.channels.pcm[4] = bench.channels.pcm[5] = 1;
      bench.channels.rhythm[10] = 1;
      bench.setup->loaded = true;
      bench.setLaPatch(7, 0, 12);
      bench.setLaPatch(9, 0, 12);
      bench.setLaPatch(8, 1, 12);
      bench.setPcmPatch(20, 1, 100);
      bench.setPcmPatch(21, 0, 100);
    }
    std::string error = bench.run(c.lines);
    EXPECT_EQ(!error.empty(), c.malformed) << error;
    if (c.check) c.check(TableAfter{*bench.table, bench.selection});
  }
}

}  // namespace tonex::testing
