// The state of one call of rewriteTrack, shared by the rewriting of the different kinds of event.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/conversion_events.h"
#include "song/converted_events.h"
#include "song/same_measure_shifter.h"
#include "song/song_state.h"
#include "song/track_conversion.h"

namespace tonex {

struct TrackRewrite {
  TrackRewrite(const TrackConversion& conversion, TrackBuffers& buffers, UsedFlags& usedFlags,
               ConversionObserver& conversionObserver, int trackNumber, int sourceChannel,
               std::size_t eventLength);

  // True when the current channel names a channel (see namesChannel): only then do its events meet
  // the per-channel tables and flags.
  bool onChannel() const { return namesChannel(channel); }

  // True when the initial bank and program of the current channel belong in this track: it names a
  // channel and the pre-scan found that channel's earliest sounding note here.
  bool holdsFirstNote() const;

  // Writes an inserted event (step 0) in front of the current input event and moves the same-measure
  // events after it that refer to this measure or a later one.
  void insertEvent(const EventBytes& event);
  // The bank select of the current channel's initial bank.
  void insertInitialBank();

  const TrackConversion& with;
  UsedFlags& used;
  ConversionObserver& observer;
  int track;
  std::uint8_t* events;  // the input events, up to the end of the track
  std::size_t count;
  std::size_t index = 0;  // the input event being converted
  ConvertedEvents out;
  SameMeasureShifter shifter;
  std::int16_t measure = 1;           // counts every same-measure and measure-end event of the input
  int channel;                        // the current channel number before the channel map
  ChannelFlags initialBankDone{};     // 1: no initial bank select is inserted any more
  ChannelFlags initialProgramDone{};  // 1: no initial program change is inserted any more
};

// Each copies (or converts) the event at `event` into the output, inserting what goes in front.
void rewriteNote(TrackRewrite& rewrite, const std::uint8_t* event);
void rewriteControlChange(TrackRewrite& rewrite, const std::uint8_t* event);
void rewriteProgramChange(TrackRewrite& rewrite, const std::uint8_t* event);

}  // namespace tonex
