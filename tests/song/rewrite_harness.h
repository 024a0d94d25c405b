// Runs the event rewriting of one track on events given in the test, with a conversion table that
// the test fills directly, and hands back the converted events and the LOG text.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/run_options.h"
#include "base/text_sinks.h"
#include "printout/log_writer.h"
#include "setup/part_channels.h"
#include "song/event_rewriter.h"
#include "song/song_state.h"
#include "support/fixture.h"
#include "table/conversion_table.h"

namespace tonex::testing {

using fixture::Event;

struct Rewritten {
  std::vector<Event> events;  // end-of-track event included
  std::string log;            // as the LOG file holds it: CR LF line ends
};

// What the rewriting reads and writes, for the test to fill and look at.
struct RewriteInputs {
  ConversionTable table;
  PartChannels channels;
  FirstNotes firstNotes{};
  PartData part;
  PanMode panMode = PanMode::kSetupChannels;
  UsedFlags used;
  TrackBuffers tracks;
};

class RewriteHarness {
 public:
  RewriteHarness() : state(std::make_unique<RewriteInputs>()) {}

  // The table gives `channel` the initial bank `bank` and program `program`, and the pre-scan found
  // the channel's first note in `track`.
  void startChannelWith(int channel, std::uint8_t bank, std::uint8_t program, int track) {
    ConversionTable& table = state->table;
    table.initialBank[channel] = bank, table.initialBankSet[channel] = 1;
    table.initialProgram[channel] = program, table.initialProgramSet[channel] = 1;
    state->firstNotes[channel].track = static_cast<std::int16_t>(track);
  }

  // Converts `events` (an end-of-track event is added) as track `track` on `channel`.
  Rewritten rewrite(const std::vector<Event>& events, int track = 1, int channel = 1) {
    std::vector<std::uint8_t> bytes = fixture::eventBytes(events);
    bytes.insert(bytes.end(), {0xFE, 0xFE, 0xFE, 0xFE});
    return rewriteBytes(bytes, track, channel);
  }

  Rewritten rewriteBytes(const std::vector<std::uint8_t>& bytes, int track, int channel) {
    std::copy(bytes.begin(), bytes.end(), state->tracks.input.begin());
    std::fill(state->tracks.output.begin(), state->tracks.output.end(), outputFill);
    log_ = LogText();
    LogWriter writer(log_, nullptr);
    const TrackConversion with{state->table, state->channels, state->firstNotes, state->part, state->panMode};
    std::size_t length = rewriteTrack(with, state->tracks, track, channel, bytes.size(), state->used, writer);
    Rewritten result;
    for (std::size_t i = 0; i < length; i += 4) {
      const std::uint8_t* e = state->tracks.output.data() + i;
      result.events.push_back({e[0], e[1], e[2], e[3]});
    }
    result.log = logText();
    return result;
  }

  // What the last rewrite wrote to the LOG, also when it ended in a fault, with CR LF line ends.
  std::string logText() const {
    std::string text;
    for (char c : log_.text()) {
      if (c == '\n') text += '\r';
      text += c;
    }
    return text;
  }

 private:
  LogText log_;

 public:
  std::unique_ptr<RewriteInputs> state;
  std::uint8_t outputFill = 0xFE;  // what the output buffer holds before the rewriting
};

}  // namespace tonex::testing

namespace tonex::fixture {
inline bool operator==(const Event& a, const Event& b) {
  return a.command == b.command && a.step == b.step && a.gate == b.gate && a.velocity == b.velocity;
}
inline void PrintTo(const Event& e, std::ostream* os) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", e.command, e.step, e.gate, e.velocity);
  *os << text;
}
}  // namespace tonex::fixture
