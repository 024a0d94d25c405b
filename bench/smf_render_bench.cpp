// Rendering songs as Standard MIDI Files: a song of the largest size the converter writes (18 full
// tracks of notes and controllers), a song of loops that play as long as the loop bounds allow, and
// songs whose loops come back to a reference chain too long to follow or to tempo changes.
// Time should grow with the events played; peak_rss_kb is the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "player/event_expander.h"
#include "player/smf_renderer.h"

namespace tonex {
namespace {

constexpr std::size_t kHeaderSize = 1414;
constexpr std::size_t kTrackCount = 18;
constexpr std::size_t kEventsPerTrack = 16372;  // 65488 bytes of events

std::vector<std::uint8_t> songOf(const std::vector<std::vector<std::uint8_t>>& tracks) {
  std::vector<std::uint8_t> song(kHeaderSize, ' ');
  std::memcpy(song.data(), "RCM-PC98V2.0(C)COME ON MUSIC\r\n\0\0", 32);
  song[0x1C0] = 48;
  song[0x1C1] = 120;
  song[0x1C2] = 4;
  song[0x1C3] = 4;
  song[0x1E6] = 0;
  song[0x1E7] = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    std::vector<std::uint8_t> header(44, ' ');
    std::size_t size = 44 + tracks[t].size();
    header[0] = static_cast<std::uint8_t>(size & 0xFF);
    header[1] = static_cast<std::uint8_t>(size >> 8);
    header[4] = static_cast<std::uint8_t>(t % 16);
    header[5] = header[6] = header[7] = 0;
    song.insert(song.end(), header.begin(), header.end());
    song.insert(song.end(), tracks[t].begin(), tracks[t].end());
  }
  return song;
}

void put(std::vector<std::uint8_t>& track, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  track.insert(track.end(), {a, b, c, d});
}

// Chords of overlapping notes with a controller between them and a measure end every 16 events.
std::vector<std::uint8_t> fullSong() {
  std::vector<std::vector<std::uint8_t>> tracks(kTrackCount);
  for (auto& track : tracks) {
    for (std::size_t i = 0; i + 1 < kEventsPerTrack; ++i) {
      if (i % 16 == 15) {
        put(track, 0xFD, 0, 0, 0);
      } else if (i % 4 == 3) {
        put(track, 0xEB, 6, 7, static_cast<std::uint8_t>(i % 128));
      } else {
        put(track, static_cast<std::uint8_t>(36 + i % 48), 6, 20, 100);
      }
    }
    put(track, 0xFE, 0, 0, 0);
  }
  return songOf(tracks);
}

// Five nested loops of 255 passes around a few notes: they play as long as the loop rules let them.
std::vector<std::uint8_t> loopSong() {
  std::vector<std::vector<std::uint8_t>> tracks(kTrackCount);
  for (auto& track : tracks) {
    for (int level = 0; level < 5; ++level) put(track, 0xF9, 0, 0, 0);
    for (int i = 0; i < 4; ++i) put(track, static_cast<std::uint8_t>(60 + i), 1, 2, 100);
    for (int level = 0; level < 5; ++level) put(track, 0xF8, 255, 0, 0);
    put(track, 0xFE, 0, 0, 0);
  }
  return songOf(tracks);
}

// A chain of references longer than is followed, met again on every pass of two nested loops of
// 255 and 16 passes, a tick each.
std::vector<std::uint8_t> referenceChainSong() {
  std::vector<std::vector<std::uint8_t>> tracks(kTrackCount);
  auto reference = [](std::vector<std::uint8_t>& track, std::size_t index) {
    std::size_t offset = 44 + 4 * index;
    put(track, 0xFC, 0, static_cast<std::uint8_t>(offset & 0xFC), static_cast<std::uint8_t>(offset >> 8));
  };
  for (auto& track : tracks) {
    for (std::size_t i = 0; i < 102; ++i) reference(track, i + 1);
    put(track, 0xFD, 0, 0, 0);
    put(track, 0xF9, 0, 0, 0);
    put(track, 0xF9, 0, 0, 0);
    reference(track, 0);
    put(track, 0x3C, 1, 1, 100);
    put(track, 0xF8, 255, 0, 0);
    put(track, 0xF8, 16, 0, 0);
    put(track, 0xFE, 0, 0, 0);
  }
  return songOf(tracks);
}

// Five nested loops around gradual tempo changes, each replaced by the next before its first step.
std::vector<std::uint8_t> tempoFloodSong() {
  std::vector<std::vector<std::uint8_t>> tracks(kTrackCount);
  for (auto& track : tracks) {
    for (int level = 0; level < 5; ++level) put(track, 0xF9, 0, 0, 0);
    put(track, 0xE7, 1, 0x70, 1);
    put(track, 0xE7, 0, 0x40, 1);
    for (int level = 0; level < 5; ++level) put(track, 0xF8, 255, 0, 0);
    put(track, 0xFE, 0, 0, 0);
  }
  return songOf(tracks);
}

void render(benchmark::State& state, const std::vector<std::uint8_t>& song) {
  std::size_t bytes = 0;
  bool refused = false;
  for (auto _ : state) {
    try {
      auto smf = smf::renderSmf(song, {});
      bytes = smf ? smf->size() : 0;
      benchmark::DoNotOptimize(smf);
    } catch (const smf::PlaysTooLong&) {
      refused = true;  // the time is what it takes to reach the bound
    }
  }
  state.counters["too_long"] = refused ? 1 : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["smf_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}

void BM_RenderLargestSong(benchmark::State& state) { render(state, fullSong()); }
void BM_RenderLoopBoundSong(benchmark::State& state) { render(state, loopSong()); }
void BM_RenderReferenceChainSong(benchmark::State& state) { render(state, referenceChainSong()); }
void BM_RenderTempoFloodSong(benchmark::State& state) { render(state, tempoFloodSong()); }

BENCHMARK(BM_RenderLargestSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLoopBoundSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderReferenceChainSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTempoFloodSong)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonex
