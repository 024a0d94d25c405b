// What a page that draws a converted song needs of a conversion, as numbers: every track with its
// channel before and after the table, its memo and the program and pan changes its LOG section lists;
// the timbres the LOG's listing names; and from the MIDI file's rendering, each track's notes and
// program changes with their ticks and the ticks where the song's measures begin. Made from the
// conversion's events (page/report_builder.h) only when a caller asks for it (Conversion::finish);
// the command line never does, so its outputs and its work stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/conversion_events.h"

namespace tonex {

// Channels are numbers 0..32: 0 none, 1..16 the first port, 17..32 the second.
struct ReportChange {
  int measure = 0;
  int channel = 0;
  bool program = true;  // a program change; false: a pan
  int oldValue = 0;
  int newValue = 0;
  std::optional<int> bank;  // a program's bank select put before it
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
  std::optional<int> bank;  // the bank select (controller 0) sent before it on its channel
};

struct ReportTrack {
  int number = 0;  // 1..36
  int channelBefore = 0;
  int channelAfter = 0;
  std::string memo;                   // code page 932, trailing blanks dropped
  std::vector<ReportChange> changes;  // those that change a value
  std::vector<ReportNote> notes;      // from the MIDI file (empty without one)
  std::vector<ReportProgram> programs;
};

// A line of the LOG's listing of the timbres the song used.
struct ReportTimbre {
  TimbreKind kind = TimbreKind::kRhythm;
  int value = 0;      // the rhythm key or the program
  char letter = ' ';  // the setup's timbre: its letter, number and name (code page 932, trailing
  int number = 0;     // blanks dropped)
  std::string name;
  int newValue = 0;  // what the table makes of it
  std::optional<int> bank;
};

struct ConversionReport {
  int timebase = 0;
  std::int64_t endTick = 0;            // the MIDI file's end (0 without one)
  std::vector<std::int64_t> measures;  // where each of the song's measures begins in the MIDI file
  int introMeasures = 0;               // measures of part data placed at the start
  std::vector<int> leftChannels;       // rising: channels whose setup parts the target leaves to the
                                       // module they were written for (a SoundFont only approximates it)
  std::vector<ReportTrack> tracks;
  std::vector<ReportTimbre> timbres;
};

}  // namespace tonex
