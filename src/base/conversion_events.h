// What a conversion did, told once as typed events to the observer its caller hands in: the track
// conversion's sections and changes, the listing of the timbres the song used, and what the MIDI file's
// renderer wrote. The LOG is formatted from these events (printout/log_writer.h) and the page's report
// stores them (page/report_builder.h); neither reads printed text or a written file back.
//
// Values are numbers as the conversion holds them; channels are channel numbers (base/channel.h), so
// 0 and 33..255 name no channel. Events come in the order the conversion meets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/channel.h"

namespace tonex {

// Before the tracks: the song's timebase, the measures of part data put at its start, and the
// channels whose setup parts the target leaves to the module they were written for (nonzero: left;
// the CM-500 keeps its LA and rhythm parts, the CM-32P beside a CM-300 its PCM parts).
struct SongBegun {
  int timebase = 0;
  int introMeasures = 0;
  ChannelFlags leftChannels{};
};

// A track's conversion begun: its number (1..36), its channel before and after the channel map (the
// same when it names none) and its memo, cleaned for printing (code page 932, as long as stored).
struct TrackBegun {
  int track = 0;
  int channelBefore = 0;
  int channelAfter = 0;
  std::string_view memo;
};

enum class ChangeKind : std::uint8_t { kProgram, kPan };

// A program change or pan met in a track, before anything is inserted for it: the measure, the
// channel it plays on (before the map) and its value as stored.
struct ChangeMet {
  ChangeKind kind = ChangeKind::kProgram;
  int measure = 0;
  int channel = 0;
  int oldValue = 0;
};

// What the change met last became, once its events are written: its new value (none: left as it is,
// a program without a mapping or a pan that is not reversed; a reversed pan above 127 is negative),
// and for a program the bank select put before it.
struct ChangeMade {
  ChangeKind kind = ChangeKind::kProgram;
  std::optional<int> newValue;
  std::optional<int> bank;
};

enum class TimbreKind : std::uint8_t { kRhythm, kLa, kPcm };

// The listing of one kind of timbre begun (also when it lists none).
struct ListingBegun {
  TimbreKind kind = TimbreKind::kRhythm;
};

// A rhythm key or program the song used: its timbre in the setup (a letter, a number and the name,
// code page 932 as the setup or the program names it) and what the table makes of it (the value
// itself when it is not converted).
struct TimbreListed {
  TimbreKind kind = TimbreKind::kRhythm;
  int value = 0;
  char letter = ' ';
  int number = 0;
  std::string_view name;
  int newValue = 0;
  std::optional<int> bank;
};

// The MIDI file's renderer: a note of song track `track` (0 first) at its tick with its length up to
// its note-off (0 when none comes), written on `channel` (1..16, 17..32 on the second port).
struct NoteWritten {
  std::size_t track = 0;
  std::int64_t tick = 0;
  std::int64_t length = 0;
  int key = 0;
  int velocity = 0;
  int channel = 0;
};

// A program change written, with the bank select (controller 0) written before it on its channel.
struct ProgramWritten {
  std::size_t track = 0;
  std::int64_t tick = 0;
  int channel = 0;
  int program = 0;
  std::optional<int> bank;
};

// A measure of the song begun in the MIDI file, before its end; and the tick where the file ends.
struct MeasureWritten {
  std::int64_t tick = 0;
};
struct RenderingEnded {
  std::int64_t endTick = 0;
};

// Takes the events; each defaults to doing nothing.
class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  virtual void songBegun(const SongBegun& /*event*/) {}
  virtual void trackBegun(const TrackBegun& /*event*/) {}
  virtual void changeMet(const ChangeMet& /*event*/) {}
  virtual void changeMade(const ChangeMade& /*event*/) {}
  virtual void listingBegun(const ListingBegun& /*event*/) {}
  virtual void timbreListed(const TimbreListed& /*event*/) {}
  virtual void noteWritten(const NoteWritten& /*event*/) {}
  virtual void programWritten(const ProgramWritten& /*event*/) {}
  virtual void measureWritten(const MeasureWritten& /*event*/) {}
  virtual void renderingEnded(const RenderingEnded& /*event*/) {}
};

}  // namespace tonex
