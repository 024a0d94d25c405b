#include "player/track_performance.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>

#include "player/event_expander.h"
#include "player/exclusive_messages.h"
#include "player/parameter_events.h"
#include "player/sounding_notes.h"
#include "player/tempo_map.h"
#include "player/track_texts.h"
#include "player/written_messages.h"

namespace tonex::smf {
namespace {

constexpr std::uint8_t kBankHighController = kBankSelect;
constexpr std::uint8_t kBankLowController = 0x20;
constexpr std::uint8_t kTrackOff = 0x80;  // a track channel byte from here on: no channel
constexpr int kLastChannelValue = 32;     // E6: 0 off, 1..16 first port, 17..32 second port
// How far a track plays ahead of the track furthest behind before the others catch up: the tempo
// requests of about this many ticks of each track wait to be put in order.
constexpr std::int64_t kLead = 512;
constexpr std::size_t kShortestTempoMeta = kShortestMeta + 3;

bool is7Bit(int value) { return value <= 0x7F; }

struct PendingContinuation {
  Event head{};
  Bytes data;  // the two data bytes of each F7 after the head (and the head's own for a comment)
  bool continued = false;
  std::size_t lastUnit = 0;  // where the head or its last continuation stands in the track
};

class TrackPlayer {
 public:
  TrackPlayer(const SongPlayback& playback, const PlaybackTrack& track, TrackPerformance& out,
              TempoMap& tempo, std::size_t index)
      : playback_(playback),
        out_(out),
        tempo_(tempo),
        index_(index),
        time_(playback.setupTicks + track.startShift) {
    if (playback.observer != nullptr) told_.emplace(*playback.observer, index);
    std::uint8_t channel = track.header[kTrackChannelOffset];
    if (channel < kTrackOff) {
      channel_ = channel & 0x0F;
      port_ = channel >> 4;
    }
    std::uint8_t keyShift = track.header[kTrackKeyShiftOffset];
    if ((keyShift & 0x80) == 0) {
      transpose_ = (keyShift & 0x40 ? keyShift - 0x80 : keyShift) +
                   static_cast<std::int8_t>(playback.song.header[kPlayBiasOffset]);
    } else {
      transpose_ = std::nullopt;
    }
    writer_.reserve(8 * track.eventCount);  // a note and its end take about eight bytes
    std::string_view name = trimmedBlanks(track.header + kTrackMemoOffset, kTrackMemoSize);
    if (!name.empty()) writer_.meta(0, kMetaTrackName, name);
    if (playback.mixedPorts) portMeta(0, headerPort(track));  // before a start shift, with the name
  }

  // Plays `event`, which stands at `unitIndex` in the track. Continuations are the F7 events that
  // stand right after their head in the track: a loop mark between them (which playing never
  // returns) ends them as any other event does, and an F7 after it is a stray one.
  void play(const Event& event, std::size_t unitIndex) {
    if (pending_) {
      if (event[0] == kCmdContinuation && unitIndex == pending_->lastUnit + 1) {
        pending_->data.push_back(event[2]);
        pending_->data.push_back(event[3]);
        pending_->continued = true;
        pending_->lastUnit = unitIndex;
        return;
      }
      finishContinuation(false);
    }
    std::uint8_t command = event[0];
    if (command == kCmdTrackExclusive || command == kCmdExternalCommand || command == kCmdComment) {
      pending_ = PendingContinuation{event, {}, false, unitIndex};
      if (command == kCmdComment) pending_->data = {event[2], event[3]};
      return;
    }
    if (isNote(command)) return playNote(event);
    if (command >= kCmdUserExclusive && command <= kCmdLastUserExclusive) return userExclusive(event);
    if (command == kCmdEndOfTrack) return advance(notes_.longest());
    int step = commandStep(event);
    if (step >= 0) advance(step);
  }

  // Plays what is left and returns the track's end.
  std::int64_t finish() {
    if (pending_) finishContinuation(true);
    if (told_) told_->finish();
    return std::max<std::int64_t>(time_, 0);
  }

  SmfTrackWriter& writer() { return writer_; }

  // The bytes of the MIDI file that the track has made so far, at the least: its chunk, and each of
  // its conductor metas with a one-byte delta time and length.
  std::size_t madeBytes() const { return writer_.size() + conductorBytes_; }

  // Where the track's next output goes; it never moves back.
  std::int64_t tick() const { return std::max<std::int64_t>(time_, 0); }

 private:
  std::optional<int> templateChannel() const {
    if (!channel_) return std::nullopt;
    return playback_.mixedPorts ? port_ * 16 + *channel_ : *channel_;
  }

  void conductorMeta(std::uint8_t type, Bytes data) {
    conductorBytes_ += kShortestMeta + data.size();
    out_.conductor.push_back({tick(), type, std::move(data)});
  }

  void portMeta(std::int64_t at, int port) {
    std::uint8_t value = static_cast<std::uint8_t>(port);
    writer_.meta(at, kMetaPort, &value, 1);
    if (told_) told_->port(port);
  }

  void channelMessage(std::uint8_t kind, std::uint8_t first) {
    const auto status = static_cast<std::uint8_t>(kind | *channel_);
    writer_.channelMessage(tick(), status, first);
    if (told_) told_->channelMessage(writer_.lastTick(), status, first, 0);
  }
  void channelMessage(std::uint8_t kind, std::uint8_t first, std::uint8_t second) {
    channelMessageAt(tick(), static_cast<std::uint8_t>(kind | *channel_), first, second);
  }
  void channelMessageAt(std::int64_t at, std::uint8_t status, std::uint8_t first, std::uint8_t second) {
    writer_.channelMessage(at, status, first, second);
    if (told_) told_->channelMessage(writer_.lastTick(), status, first, second);
  }

  void playNote(const Event& event) {
    int key = event[0] + transpose_.value_or(0);
    std::uint8_t gate = event[2];
    std::uint8_t velocity = event[3];
    if (channel_ && gate > 0 && velocity > 0 && is7Bit(velocity) && key >= 0 && key <= 0x7F) {
      if (notes_.strike(key, gate)) channelMessage(kNoteOn, static_cast<std::uint8_t>(key), velocity);
    }
    advance(event[1]);
  }

  // Moves the track on by `step` ticks, ending the notes whose time runs out on the way. Without a
  // channel no note can be ended, so their remaining times wait.
  void advance(int step) {
    if (channel_) {
      for (const auto& [offset, key] : notes_.pass(step)) {
        channelMessageAt(std::max<std::int64_t>(time_ + offset, 0),
                         static_cast<std::uint8_t>(kNoteOn | *channel_), key, 0);
      }
    }
    time_ += step;
  }

  void userExclusive(const Event& event) {
    if (is7Bit(event[2]) && is7Bit(event[3])) {
      const std::uint8_t* entry = playback_.song.header.data() + kUserExclusivesOffset +
                                  kUserExclusiveSize * static_cast<std::size_t>(event[0] - kCmdUserExclusive);
      auto message = buildTemplateMessage(std::span(entry + kUserExclusiveTextSize, kUserExclusiveTextSize),
                                          {event[2], event[3], templateChannel()});
      if (message) {
        writer_.meta(tick(), kMetaText, trimmedBlanks(entry, kUserExclusiveTextSize));
        writer_.sysex(tick(), *message);
      }
    }
    advance(event[1]);
  }

  // A track exclusive, external command or comment with the F7 data after it. One that ends the
  // track without any continuation is left out.
  void finishContinuation(bool atEnd) {
    PendingContinuation pending = std::move(*pending_);
    pending_.reset();
    const Event& head = pending.head;
    // The data and the text end before any trailing 0xF7 bytes.
    while (!pending.data.empty() && pending.data.back() == kExclusiveEnd) pending.data.pop_back();
    if (atEnd && !pending.continued) {
      if (head[0] != kCmdComment) advance(head[1]);
      return;
    }
    if (head[0] == kCmdComment) {
      std::string_view text = trimmedBlanks(pending.data.data(), pending.data.size());
      if (!text.empty()) writer_.meta(tick(), kMetaText, text);
      return;
    }
    if (head[0] == kCmdExternalCommand) {
      conductorMeta(kMetaCuePoint, externalCommandText(head[2], pending.data));
    } else if (pending.continued && is7Bit(head[2]) && is7Bit(head[3])) {
      auto message = buildTemplateMessage(pending.data, {head[2], head[3], templateChannel()});
      if (message) writer_.sysex(tick(), *message);
    }
    advance(head[1]);
  }

  // Plays a command that is neither a note, a user exclusive nor an end; returns its step, or -1
  // for a command that takes no time.
  int commandStep(const Event& event) {
    std::uint8_t command = event[0];
    std::uint8_t b2 = event[2];
    std::uint8_t b3 = event[3];
    bool valid = is7Bit(b2) && is7Bit(b3);
    std::optional<Bytes> message;
    if (parameters_.play(event, channel_, message)) {
      if (message) writer_.sysex(tick(), *message);
      return event[1];
    }
    switch (command) {
      case kCmdBankLowProgram:
      case kCmdBankHighProgram:
        if (valid && channel_) {
          channelMessage(kControlChange,
                         command == kCmdBankLowProgram ? kBankLowController : kBankHighController, b3);
          channelMessage(kProgramChange, b2);
        }
        return event[1];
      case kCmdChannelPressure:
        if (is7Bit(b2) && channel_) channelMessage(kChannelPressure, b2);
        return event[1];
      case kCmdControlChange:
        if (valid && channel_) channelMessage(kControlChange, b2, b3);
        return event[1];
      case kCmdProgramChange:
        if (is7Bit(b2) && channel_) channelMessage(kProgramChange, b2);
        return event[1];
      case kCmdPolyPressure:
        if (valid && channel_) channelMessage(kPolyPressure, b2, b3);
        return event[1];
      case kCmdPitchBend:
        if (valid && channel_) channelMessage(kPitchBend, b2, b3);
        return event[1];
      case kCmdKeyScan:
        conductorMeta(kMetaCuePoint, keyScanText(b2));
        return event[1];
      case kCmdChannelChange:
        changeChannel(b2);
        return event[1];
      case kCmdRelativeTempo:
        if (b2 > 0) requestTempo(b2, b3);
        return event[1];
      case kCmdMusicKey:
        conductorMeta(kMetaKeySignature, keySignatureData(event[1]));
        return -1;
      default:
        return -1;  // unknown commands, stray continuations and measure ends take no time
    }
  }

  void requestTempo(std::uint8_t rate, std::uint8_t speed) { tempo_.request(index_, {tick(), rate, speed}); }

  void changeChannel(std::uint8_t value) {
    if (value > kLastChannelValue) return;
    if (value == 0) {
      channel_.reset();
      return;
    }
    channel_ = (value - 1) % 16;
    int port = (value - 1) / 16;
    if (port != port_) portMeta(tick(), port);
    port_ = port;
  }

  const SongPlayback& playback_;
  TrackPerformance& out_;
  TempoMap& tempo_;
  std::size_t index_;  // the track's place in the file
  SmfTrackWriter writer_;
  std::int64_t time_;
  std::optional<int> channel_;  // 0..15 while the track has a channel
  int port_ = 0;
  std::optional<int> transpose_;  // empty: the track is never transposed
  SoundingNotes notes_;
  ParameterEvents parameters_;
  std::optional<PendingContinuation> pending_;
  std::size_t conductorBytes_ = 0;
  std::optional<WrittenMessages> told_;  // with an observer
};

// A track that is heard, while it plays beside the others.
struct HeardTrack {
  HeardTrack(const SongPlayback& playback, const PlaybackTrack& track, TrackPerformance& result,
             TempoMap& tempo, std::size_t index, PlayBudget& budget)
      : expander(track, playback.song.timebase, budget),
        player(playback, track, result, tempo, index),
        out(result) {}
  EventExpander expander;
  TrackPlayer player;
  TrackPerformance& out;
  bool finished = false;
};

}  // namespace

std::optional<std::uint64_t> TrackMeasures::next() {
  std::uint64_t steps = 0;
  Event event{};
  while (expander_.next(event)) {
    if (countsInMeasureLength(event[0])) steps += event[1];
    if (event[0] == kCmdMeasureEnd || event[0] == kCmdEndOfTrack) {
      if (steps > 0) return steps;
    }
  }
  return std::nullopt;
}

int headerPort(const PlaybackTrack& track) {
  std::uint8_t channel = track.header[kTrackChannelOffset];
  return channel < kTrackOff ? channel >> 4 : 0;
}

std::vector<TrackPerformance> performTracks(const SongPlayback& playback, TempoMap& tempo,
                                            PlayBudget& budget) {
  const std::vector<PlaybackTrack>& tracks = playback.song.tracks;
  int timebase = playback.song.timebase;
  std::vector<TrackPerformance> out(tracks.size());
  std::deque<HeardTrack> heard;  // never moved: the players keep references
  Event event{};
  for (std::size_t index = 0; index < tracks.size(); ++index) {
    const PlaybackTrack& track = tracks[index];
    // A track of one event or none is not heard (nor its tempo); a muted one neither.
    EventExpander probe(track, timebase, budget);
    if (!track.muted && probe.next(event) && probe.next(event)) {
      heard.emplace_back(playback, track, out[index], tempo, index, budget);
    }
  }

  // Every track plays until it is kLead ticks past the one furthest behind, in file order; then the
  // tempo requests before the track now furthest behind are settled. `made` counts the bytes of
  // the MIDI file made so far, at the least, for the size bound.
  std::size_t made = 0;
  std::int64_t behind = 0;
  for (std::size_t left = heard.size(); left > 0;) {
    std::int64_t limit = behind + kLead;
    behind = std::numeric_limits<std::int64_t>::max();
    for (HeardTrack& track : heard) {
      if (track.finished) continue;
      std::size_t others = made - track.player.madeBytes();
      while (track.player.tick() < limit) {
        if (!track.expander.next(event)) {
          track.finished = true;
          --left;
          track.out.endTick = track.player.finish();
          track.out.chunk = track.player.writer().finish(track.out.endTick);
          track.out.written = true;
          track.out.madeBytes = track.player.madeBytes() + track.out.chunk.size();  // the writer is empty
          break;
        }
        track.player.play(event, track.expander.unitIndex());
        if (others + track.player.madeBytes() > kMaxSmfSize) failPlaysTooLong(budget.songName);
      }
      made = others + (track.finished ? track.out.madeBytes : track.player.madeBytes());
      if (!track.finished) behind = std::min(behind, track.player.tick());
    }
    if (left == 0) break;  // the tempo map's last changes may lie at the song's end, which drops them
    tempo.settleBefore(behind);
    if (made + kShortestTempoMeta * tempo.changesMade() > kMaxSmfSize) failPlaysTooLong(budget.songName);
  }
  return out;
}

}  // namespace tonex::smf
