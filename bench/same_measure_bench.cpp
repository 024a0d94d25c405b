// The worst case of the same-measure adjustment: a long track in which every program change gets a
// bank select in front of it, followed by many same-measure events that every insertion concerns.
// Walking the rest of the track for each insertion would take time quadratic in the track's length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/text_sinks.h"
#include "printout/log_writer.h"
#include "setup/part_channels.h"
#include "song/event_rewriter.h"
#include "song/rcp_layout.h"
#include "song/same_measure_shifter.h"
#include "song/song_state.h"
#include "table/conversion_table.h"

namespace tonex {
namespace {

// `insertions` program changes, then `sameMeasures` same-measure events naming the last measure
// number, then notes up to `events` input events in all.
std::vector<std::uint8_t> worstTrack(std::size_t events, std::size_t insertions, std::size_t sameMeasures) {
  std::vector<std::uint8_t> track(std::max(kTrackBufferSize, events * kEventSize), kCmdEndOfTrack);
  for (std::size_t i = 0; i < events; ++i) {
    std::uint8_t* event = track.data() + i * kEventSize;
    if (i < insertions) {
      event[0] = kCmdProgramChange, event[1] = 0, event[2] = 5, event[3] = 0;
    } else if (i < insertions + sameMeasures) {
      event[0] = kCmdSameMeasure, event[1] = 0xFF, event[2] = 0x2F, event[3] = 0;  // measure 1023
    } else {
      event[0] = 60, event[1] = 48, event[2] = 40, event[3] = 100;
    }
  }
  return track;
}

// The LOG lines are made as in a run and then dropped, so that passes do not pile them up.
class DiscardedLog final : public LogSink {
 public:
  void write(std::string_view cp932) override { benchmark::DoNotOptimize(cp932.data()); }
};

constexpr std::size_t kEvents = 10800;  // with one insertion each, 5400 program changes fill 65488 bytes

void BM_RewriteTrackWithBankSelects(benchmark::State& bench) {
  auto insertions = static_cast<std::size_t>(bench.range(0));
  auto table = std::make_unique<ConversionTable>();
  table->programMap[1][5] = ProgramMapEntry{1, 1, 7, 3};
  const PartChannels channels;
  const FirstNotes firstNotes{};
  const PartData part;
  const TrackConversion with{*table, channels, firstNotes, part, PanMode::kSetupChannels};
  UsedFlags used;
  TrackBuffers buffers;
  std::vector<std::uint8_t> track = worstTrack(kEvents, insertions, kEvents - insertions);
  DiscardedLog discarded;
  LogWriter log(discarded, nullptr);
  for (auto _ : bench) {
    bench.PauseTiming();
    std::copy(track.begin(), track.end(), buffers.input.begin());
    bench.ResumeTiming();
    benchmark::DoNotOptimize(rewriteTrack(with, buffers, 1, 1, kEvents * kEventSize, used, log));
  }
  bench.SetComplexityN(static_cast<std::int64_t>(insertions));
}
BENCHMARK(BM_RewriteTrackWithBankSelects)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

void BM_ShifterAlone(benchmark::State& bench) {
  auto count = static_cast<std::size_t>(bench.range(0));
  std::vector<std::uint8_t> track = worstTrack(count, count / 2, count / 2);
  for (auto _ : bench) {
    std::vector<std::uint8_t> events = track;
    SameMeasureShifter shifter(events.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      if (i < count / 2) {
        shifter.shiftPositions(1, 4, i + 1);
      } else {
        shifter.settle(i);
      }
    }
    benchmark::DoNotOptimize(events.data());
  }
  bench.SetComplexityN(static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ShifterAlone)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
}  // namespace tonex
