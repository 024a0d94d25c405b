#include "player/smf_renderer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "player/event_expander.h"
#include "player/playback_song.h"
#include "player/setup_block.h"
#include "player/tempo_map.h"
#include "player/time_signatures.h"
#include "player/track_performance.h"
#include "player/track_texts.h"

namespace tonex::smf {
namespace {

constexpr int kLargestTimebase = 0x7FFF;  // a larger division would mean SMPTE time
constexpr std::string_view kSetupTrackName = "SysEx from control file";
constexpr std::size_t kShortestSignatureMeta = kShortestMeta + 4;

bool mixesPorts(const PlaybackSong& song) {
  return std::adjacent_find(song.tracks.begin(), song.tracks.end(), [](const auto& a, const auto& b) {
           return headerPort(a) != headerPort(b);
         }) != song.tracks.end();
}

// The conductor's opening at tick 0: the title (also when empty), each memo line that holds more
// than blanks and zero bytes (as its 28 bytes stand), the time signature (the header's, or the setup
// measures'), the header's key, the first tempo.
void writeConductorOpening(SmfTrackWriter& conductor, const PlaybackSong& song,
                           const TimeSignature& signature, std::uint32_t tempo) {
  const std::uint8_t* header = song.header.data();
  conductor.meta(0, kMetaTrackName, trimmedBlanks(header + kTitleOffset, kTitleSize));
  for (std::size_t line = 0; line < kMemoLines; ++line) {
    const std::uint8_t* text = header + kMemoOffset + line * kMemoLineSize;
    if (!isBlank(text, kMemoLineSize)) conductor.meta(0, kMetaText, text, kMemoLineSize);
  }
  Bytes time = timeSignatureData(signature);
  conductor.meta(0, kMetaTimeSignature, time.data(), time.size());
  Bytes key = keySignatureData(header[kKeyOffset]);
  conductor.meta(0, kMetaKeySignature, key.data(), key.size());
  Bytes speed = tempoData(tempo);
  conductor.meta(0, kMetaTempo, speed.data(), speed.size());
}

Bytes setupTrack(const SetupBlock& block) {
  SmfTrackWriter writer;
  writer.meta(0, kMetaTrackName, kSetupTrackName);
  std::int64_t tick = 0;
  for (const SetupMessage& message : block.messages) {
    writer.sysex(tick, message.message);
    tick += message.ticks;
  }
  return writer.finish(block.length);
}

Bytes render(std::span<const std::uint8_t> songBytes, std::string_view songName,
             std::span<const std::uint8_t> setupImage, std::span<const std::uint8_t> gsSetup,
             ConversionObserver* observer) {
  std::optional<PlaybackSong> read = readPlaybackSong(songBytes);
  if (!read || read->timebase == 0 || read->timebase > kLargestTimebase) failTimingUnknown(songName);
  const PlaybackSong& song = *read;
  std::uint32_t songTempo = microsecondsPerBeat(song.tempo);

  std::vector<Bytes> setupSent;
  if (isGsSetup(gsSetup)) setupSent = gsSetupMessages(gsSetup);
  if (isCm6Setup(setupImage)) {
    for (Bytes& message : setupMessages(setupImage)) setupSent.push_back(std::move(message));
  }
  std::optional<SetupBlock> setup;
  if (!setupSent.empty()) {
    setup = timeSetupBlock(std::move(setupSent), song.timebase, song.header[kBeatsPerMeasureOffset],
                           song.header[kBeatUnitOffset], songTempo);
  }
  SongPlayback playback{song, mixesPorts(song), setup ? setup->length : 0, observer};
  // The setup fills whole measures of its own (4/4, or n/1); the song's signature starts after it.
  TimeSignature signature =
      headerSignature(song.header[kBeatsPerMeasureOffset], song.header[kBeatUnitOffset]);
  TimeSignature opening = signature;
  if (setup) {
    std::uint8_t beats = song.header[kBeatsPerMeasureOffset];
    opening = song.header[kBeatUnitOffset] == 1 && beats > 0 ? TimeSignature{beats, 1} : TimeSignature{};
  }
  TempoMap tempoMap(song.tempo, song.timebase);
  std::vector<TrackPerformance> tracks;
  std::int64_t songEnd = playback.setupTicks;  // the setup block plays before any track
  SignatureChanges signatures(song.timebase, signature, playback.setupTicks);
  // Every unit played counts against the song's budget, but a heard track's measures: they are
  // counted again over what its playing has visited already.
  PlayBudget budget{kMaxPlayedUnits, songName};
  PlayBudget replayed{kMaxPlayedUnits, songName};
  {  // the measures' counters are let go once the signatures are known
    tracks = performTracks(playback, tempoMap, budget);
    std::size_t made = 0;  // bytes of the file at the least
    for (const TrackPerformance& track : tracks) {
      if (!track.written) continue;
      songEnd = std::max(songEnd, track.endTick);
      made += track.madeBytes;
    }
    // The measures are counted again, a measure of every track at a time, so nothing of them is
    // held: each track plays its measures until it leaves the vote, or the song has ended.
    std::vector<TrackMeasures> measures;
    measures.reserve(song.tracks.size());
    for (std::size_t track = 0; track < song.tracks.size(); ++track) {
      measures.emplace_back(song.tracks[track], song.timebase, tracks[track].written ? replayed : budget);
    }
    voteMeasures(
        measures.size(),
        [&](std::size_t track) {
          return signatures.nextStart() > songEnd ? std::nullopt : measures[track].next();
        },
        [&](std::uint64_t length) {
          if (observer != nullptr && signatures.nextStart() < songEnd) {
            observer->measureWritten({signatures.nextStart()});
          }
          signatures.add(length);
          if (made + kShortestSignatureMeta * signatures.changeCount() > kMaxSmfSize) {
            failPlaysTooLong(songName);
          }
        });
    // A muted track is played to its end all the same: a reference outside it leaves the song's
    // timing unknown too. (The heard ones have been played whole.)
    for (std::size_t track = 0; track < measures.size(); ++track) {
      if (song.tracks[track].muted) {
        while (measures[track].next()) {
        }
      }
    }
  }

  // Everything the conductor gets after its opening, in the order it was made; a tempo change
  // comes after anything else at its tick.
  std::vector<ConductorMeta> timed;
  if (setup && setup->tempo > songTempo) {
    timed.push_back({setup->messagesEnd, kMetaTempo, tempoData(songTempo)});
  }
  if (setup && opening != signature) {
    timed.push_back({setup->length, kMetaTimeSignature, timeSignatureData(signature)});
  }
  for (ConductorMeta& meta : signatures.take()) timed.push_back(std::move(meta));
  for (TrackPerformance& track : tracks) {
    if (track.written) {
      for (ConductorMeta& meta : track.conductor) timed.push_back(std::move(meta));
    }
  }
  std::erase_if(timed, [&](const ConductorMeta& meta) { return meta.tick > songEnd; });
  std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
  std::vector<ConductorMeta> tempo = tempoMap.finish(songEnd);
  std::vector<ConductorMeta> conductorEvents;
  std::merge(timed.begin(), timed.end(), tempo.begin(), tempo.end(), std::back_inserter(conductorEvents),
             [](const auto& a, const auto& b) { return a.tick < b.tick; });

  SmfTrackWriter conductor;
  writeConductorOpening(conductor, song, opening, setup ? setup->tempo : songTempo);
  for (const ConductorMeta& meta : conductorEvents) {
    conductor.meta(meta.tick, meta.type, meta.data.data(), meta.data.size());
  }

  std::vector<Bytes> chunks = {conductor.finish(songEnd)};
  if (setup) chunks.push_back(setupTrack(*setup));
  if (observer != nullptr) observer->renderingEnded({songEnd});
  for (TrackPerformance& track : tracks) {
    if (track.written) chunks.push_back(std::move(track.chunk));
  }
  std::size_t size = 14;
  for (const Bytes& chunk : chunks) size += chunk.size();
  if (size > kMaxSmfSize) failPlaysTooLong(songName);
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  file.reserve(size);
  appendBigEndian(file, static_cast<std::uint32_t>(chunks.size()), 2);
  appendBigEndian(file, static_cast<std::uint32_t>(song.timebase), 2);
  for (Bytes& chunk : chunks) {
    file.insert(file.end(), chunk.begin(), chunk.end());
    Bytes().swap(chunk);  // the file and one chunk at most are held twice
  }
  return file;
}

}  // namespace

Result<Bytes> renderSmf(std::span<const std::uint8_t> song, std::string_view songName,
                        std::span<const std::uint8_t> setupImage, std::span<const std::uint8_t> gsSetup,
                        ConversionObserver* observer) {
  return guarded<Bytes>([&]() { return render(song, songName, setupImage, gsSetup, observer); });
}

}  // namespace tonex::smf
