#include "page/report_builder.h"

#include <string>
#include <string_view>

#include "base/channel.h"

namespace tonex {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\r'; }

std::string withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

void ReportBuilder::songBegun(const SongBegun& event) {
  report_.timebase = event.timebase;
  report_.introMeasures = event.introMeasures;
  report_.leftChannels.clear();
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (event.leftChannels[channel] != 0) report_.leftChannels.push_back(channel);
  }
}

void ReportBuilder::trackBegun(const TrackBegun& event) {
  ReportTrack& track = report_.tracks.emplace_back();
  track.number = event.track;
  if (namesChannel(event.channelBefore)) {
    track.channelBefore = event.channelBefore;
    track.channelAfter = namesChannel(event.channelAfter) ? event.channelAfter : 0;
  }
  std::string_view memo = event.memo;
  while (!memo.empty() && isBlank(memo.front())) memo.remove_prefix(1);
  track.memo = withoutTrailingBlanks(memo);
}

void ReportBuilder::changeMet(const ChangeMet& event) { met_ = event; }

void ReportBuilder::changeMade(const ChangeMade& event) {
  if (!event.newValue || report_.tracks.empty()) return;
  report_.tracks.back().changes.push_back({met_.measure, met_.channel, met_.kind == ChangeKind::kProgram,
                                           met_.oldValue, *event.newValue, event.bank});
}

void ReportBuilder::timbreListed(const TimbreListed& event) {
  report_.timbres.push_back({event.kind, event.value, event.letter, event.number,
                             withoutTrailingBlanks(event.name), event.newValue, event.bank});
}

ReportTrack* ReportBuilder::renderedTrack(std::size_t track) {
  return track < report_.tracks.size() ? &report_.tracks[track] : nullptr;
}

void ReportBuilder::noteWritten(const NoteWritten& event) {
  if (ReportTrack* track = renderedTrack(event.track)) {
    track->notes.push_back({event.tick, event.length, event.key, event.velocity, event.channel});
  }
}

void ReportBuilder::programWritten(const ProgramWritten& event) {
  if (ReportTrack* track = renderedTrack(event.track)) {
    track->programs.push_back({event.tick, event.channel, event.program, event.bank});
  }
}

void ReportBuilder::measureWritten(const MeasureWritten& event) { report_.measures.push_back(event.tick); }

void ReportBuilder::renderingEnded(const RenderingEnded& event) { report_.endTick = event.endTick; }

}  // namespace tonex
