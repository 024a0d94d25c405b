// What a page that draws a converted song needs of a conversion, as data: every track with its
// channel before and after the table, its memo and the program and pan changes its LOG section lists;
// the timbres the LOG's listing names; and from the MIDI file, each track's notes and program changes
// with their ticks and the ticks where the song's measures begin. Filled only when a caller asks for
// it (Conversion::finish); the command line never does, so its outputs and its work stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonex {

// Channels are numbers 0..32: 0 none, 1..16 the first port, 17..32 the second.
struct ReportChange {
  int measure = 0;
  int channel = 0;
  bool program = true;   // a program change; false: a pan
  std::string oldValue;  // as the LOG writes them ("48", "2: 49")
  std::string newValue;
};

struct ReportNote {
  std::int64_t tick = 0;
  std::int64_t length = 0;  // ticks up to its note-off (0 when none comes)
  int key = 0;
  int velocity = 0;
  int channel = 0;
};

struct ReportProgram {
  std::int64_t tick = 0;
  int channel = 0;
  int program = 0;
  int bank = -1;  // the bank select (controller 0) sent before it on its channel; -1: none
};

struct ReportTrack {
  int number = 0;  // 1..36
  int channelBefore = 0;
  int channelAfter = 0;
  std::string memo;  // code page 932, trailing blanks dropped
  std::vector<ReportChange> changes;
  std::vector<ReportNote> notes;  // from the MIDI file (empty without one)
  std::vector<ReportProgram> programs;
};

enum class TimbreKind : std::uint8_t { kRhythm, kLa, kPcm };

// A line of the LOG's listing of the timbres the song used.
struct ReportTimbre {
  TimbreKind kind = TimbreKind::kRhythm;
  int value = 0;         // the rhythm key or the program
  std::string timbre;    // code page 932, as the listing names it
  std::string newValue;  // as the listing's NEW column writes it
};

struct ConversionReport {
  int timebase = 0;
  std::int64_t endTick = 0;            // the MIDI file's end (0 without one)
  std::vector<std::int64_t> measures;  // where each of the song's measures begins in the MIDI file
  int introMeasures = 0;               // measures of part data placed at the start
  std::vector<ReportTrack> tracks;
  std::vector<ReportTimbre> timbres;
};

}  // namespace tonex
