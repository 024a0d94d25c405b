#include "song/event_rewriter.h"

#include "song/part_data_embedding.h"
#include "song/track_events.h"
#include "song/track_rewrite.h"

namespace tonex {
namespace {

constexpr EventBytes kEndOfTrackEvent = {kCmdEndOfTrack, kCmdEndOfTrack, kCmdEndOfTrack, kCmdEndOfTrack};

// From a channel change on, the track plays on its channel; a change to a number that names a
// channel is moved through the channel map, in the input buffer itself. A change to 0 or above 32
// stays as it is.
void rewriteChannelChange(TrackRewrite& rewrite, std::uint8_t* event) {
  rewrite.channel = event[2];
  if (rewrite.onChannel()) event[2] = rewrite.with.table.channelMap[rewrite.channel];
  rewrite.out.append(event);
}

}  // namespace

TrackRewrite::TrackRewrite(const TrackConversion& conversion, TrackBuffers& buffers, UsedFlags& usedFlags,
                           ConversionObserver& conversionObserver, int trackNumber, int sourceChannel,
                           std::size_t eventLength)
    : with(conversion),
      used(usedFlags),
      observer(conversionObserver),
      track(trackNumber),
      events(buffers.input.data()),
      count(eventsBeforeEnd(events, wholeEvents(eventLength))),
      out(buffers.output),
      shifter(events, count),
      channel(sourceChannel) {}

bool TrackRewrite::holdsFirstNote() const { return onChannel() && with.firstNotes[channel].track == track; }

void TrackRewrite::insertEvent(const EventBytes& event) {
  out.append(event);
  // Embedded part data raised the song's measure numbers by its measures; the measure count is
  // raised by as many to compare with them.
  shifter.shiftPositions(measure + with.part.measures, kEventSize, index + 1);
}

void TrackRewrite::insertInitialBank() {
  insertEvent({kCmdControlChange, 0, kControllerBankSelect, with.table.initialBank[channel]});
}

void rewriteNote(TrackRewrite& rewrite, const std::uint8_t* event) {
  EventBytes note = {event[0], event[1], event[2], event[3]};
  int channel = rewrite.channel;
  // A note without gate or velocity does not sound: it is copied as it is and starts nothing.
  if (note[2] != 0 && note[3] != 0 && rewrite.onChannel()) {
    const ConversionTable& table = rewrite.with.table;
    if (rewrite.holdsFirstNote()) {
      if (rewrite.initialBankDone[channel] == 0 && table.initialBankSet[channel] != 0) {
        rewrite.insertInitialBank();
      }
      if (rewrite.initialProgramDone[channel] == 0 && table.initialProgramSet[channel] != 0) {
        rewrite.insertEvent({kCmdProgramChange, 0, table.initialProgram[channel], 0});
      }
    }
    rewrite.initialBankDone[channel] = 1;
    rewrite.initialProgramDone[channel] = 1;
    if (rewrite.with.setupChannels.rhythm[channel] != 0) rewrite.used.rhythmNotes[note[0]] = 1;
    const NoteMapEntry& entry = table.noteMap[channel][note[0]];
    if (entry.mapped != 0) {
      if (entry.newNote != 0) {
        note[0] = entry.newNote;
      } else {
        note[2] = 0;  // silenced: the note keeps its number and its step but no longer sounds
      }
    }
  }
  rewrite.out.append(note);
}

std::size_t rewriteTrack(const TrackConversion& with, TrackBuffers& buffers, int track, int sourceChannel,
                         std::size_t eventLength, UsedFlags& used, ConversionObserver& observer) {
  TrackRewrite rewrite(with, buffers, used, observer, track, sourceChannel, eventLength);
  // A track whose first event ends it holds no events; one without a whole event neither.
  bool holdsEvents = wholeEvents(eventLength) > 0 && rewrite.events[0] != kCmdEndOfTrack;
  embedPartData(with.part, track, holdsEvents, rewrite.shifter, rewrite.out);
  for (; rewrite.index < rewrite.count; ++rewrite.index) {
    rewrite.out.requireRoom();
    std::uint8_t* event = rewrite.events + rewrite.index * kEventSize;
    std::uint8_t command = event[0];
    if (isMeasureBoundary(command)) ++rewrite.measure;
    if (isNote(command)) {
      rewriteNote(rewrite, event);
    } else if (command == kCmdChannelChange) {
      rewriteChannelChange(rewrite, event);
    } else if (command == kCmdControlChange) {
      rewriteControlChange(rewrite, event);
    } else if (command == kCmdProgramChange) {
      rewriteProgramChange(rewrite, event);
    } else {
      if (command == kCmdSameMeasure) rewrite.shifter.settle(rewrite.index);
      rewrite.out.append(event);
    }
  }
  rewrite.out.append(kEndOfTrackEvent);
  return rewrite.out.written();
}

}  // namespace tonex
