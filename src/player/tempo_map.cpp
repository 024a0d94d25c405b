#include "player/tempo_map.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace tonex::smf {
namespace {

constexpr std::int64_t kMicrosecondsPerMinute = 60'000'000;
constexpr int kGradationUnitsPerBeat = 48;

// Length of a gradual change in 1/48 beats for each speed 1..255 (index 0 unused: immediate).
constexpr std::array<std::uint8_t, 256> kGradationLength = {
    0,   255, 225, 208, 195, 186, 178, 171, 165, 160, 156, 151, 148, 144, 141, 138,  //
    135, 132, 130, 128, 125, 123, 121, 119, 117, 116, 114, 112, 111, 109, 108, 106,  //
    105, 104, 102, 101, 100, 99,  98,  96,  95,  94,  93,  92,  91,  90,  89,  88,   //
    87,  86,  86,  85,  84,  83,  82,  81,  81,  80,  79,  78,  78,  77,  76,  76,   //
    75,  74,  74,  73,  72,  72,  71,  70,  70,  69,  69,  68,  67,  67,  66,  66,   //
    65,  65,  64,  64,  63,  63,  62,  62,  61,  61,  60,  60,  59,  59,  58,  58,   //
    57,  57,  56,  56,  56,  55,  55,  54,  54,  53,  53,  53,  52,  52,  51,  51,   //
    51,  50,  50,  49,  49,  49,  48,  48,  48,  47,  47,  47,  46,  46,  45,  45,   //
    45,  44,  44,  44,  43,  43,  43,  42,  42,  42,  42,  41,  41,  41,  40,  40,   //
    40,  39,  39,  39,  38,  38,  38,  38,  37,  37,  37,  36,  36,  36,  36,  35,   //
    35,  35,  35,  34,  34,  34,  33,  33,  33,  33,  32,  32,  32,  32,  31,  31,   //
    31,  31,  30,  30,  30,  30,  29,  29,  29,  29,  29,  28,  28,  28,  28,  27,   //
    27,  27,  27,  26,  26,  26,  26,  26,  25,  25,  25,  25,  25,  24,  24,  24,   //
    24,  23,  23,  23,  23,  23,  22,  22,  22,  22,  22,  21,  21,  21,  21,  21,   //
    20,  20,  20,  20,  20,  20,  19,  19,  19,  19,  19,  18,  18,  18,  18,  18,   //
    17,  17,  17,  17,  17,  17,  16,  16,  16,  16,  16,  16,  15,  15,  15,  15,
};

// A gradual change from `start` to `target` BPM, in steps of 2/48 beat with the target at its
// end. Its steps are worked out as they are reached: a later change usually comes first.
class Gradation {
 public:
  Gradation(std::int64_t tick, int start, int target, int length, int timebase)
      : tick_(tick),
        start_(start),
        target_(target),
        length_(length),
        timebase_(timebase),
        unit_(length > 2 ? 2 : length) {}

  bool done() const { return unit_ < 0; }
  std::int64_t tick() const { return tickOf(unit_); }
  int beatsPerMinute() const {
    if (unit_ >= length_) return target_;
    return static_cast<int>(
        (static_cast<std::int64_t>(start_) * length_ + static_cast<std::int64_t>(target_ - start_) * unit_) /
        length_);
  }
  // Moves to the next step; true when it falls on the same tick as the step left (which then
  // does not count).
  bool advance() {
    std::int64_t left = tick();
    unit_ = unit_ + 2 < length_ ? unit_ + 2 : unit_ < length_ ? length_ : -1;
    return !done() && tick() == left;
  }

 private:
  std::int64_t tickOf(int unit) const {
    return tick_ + static_cast<std::int64_t>(unit) * timebase_ / kGradationUnitsPerBeat;
  }

  std::int64_t tick_;
  int start_;
  int target_;
  int length_;
  int timebase_;
  int unit_;  // the step's place in 1/48 beats from the start; -1 after the last
};

// The tempo metas where the whole beats per minute change. Changes come in the order of their
// ticks; those at or after the song's end are dropped at the end (all later ones lie there too).
class TempoWriter {
 public:
  explicit TempoWriter(int tempo) : current_(tempo), written_(tempo) {}

  void set(std::int64_t tick, int beatsPerMinute) {
    current_ = beatsPerMinute;
    if (beatsPerMinute == written_) return;
    written_ = beatsPerMinute;
    metas_.push_back({tick, kMetaTempo, tempoData(microsecondsPerBeat(beatsPerMinute))});
  }

  int current() const { return current_; }
  std::size_t count() const { return metas_.size(); }
  std::vector<ConductorMeta> take() { return std::move(metas_); }

 private:
  int current_;
  int written_;
  std::vector<ConductorMeta> metas_;
};

// One track's requests not yet settled, in the order of their ticks, one at most for each tick.
struct Waiting {
  std::vector<TempoRequest> requests;
  std::size_t next = 0;  // the first one not settled
  bool empty() const { return next == requests.size(); }
  const TempoRequest& front() const { return requests[next]; }
};

}  // namespace

std::uint32_t microsecondsPerBeat(int beatsPerMinute) {
  if (beatsPerMinute <= 0) return kSlowestTempo;
  return static_cast<std::uint32_t>(
      std::min<std::int64_t>(kMicrosecondsPerMinute / beatsPerMinute, kSlowestTempo));
}

Bytes tempoData(std::uint32_t microseconds) {
  return {static_cast<std::uint8_t>(microseconds >> 16), static_cast<std::uint8_t>(microseconds >> 8),
          static_cast<std::uint8_t>(microseconds)};
}

struct TempoMap::State {
  State(int tempo, int ticksPerBeat) : headerTempo(tempo), timebase(ticksPerBeat), writer(tempo) {}

  // Of the steps that fall on one tick (at small timebases) the last one counts.
  void playGradationBefore(std::int64_t tick) {
    while (gradation && !gradation->done() && gradation->tick() < tick) {
      std::int64_t at = gradation->tick();
      int beatsPerMinute = gradation->beatsPerMinute();
      if (!gradation->advance()) writer.set(at, beatsPerMinute);
    }
  }

  void apply(const TempoRequest& request) {
    playGradationBefore(request.tick);
    gradation.reset();
    int target = static_cast<int>(static_cast<std::int64_t>(headerTempo) * request.rate / 64);
    if (request.speed == 0) {
      writer.set(request.tick, target);
      return;
    }
    // From the tempo reached so far to the target.
    gradation.emplace(request.tick, writer.current(), target,
                      kGradationLength[static_cast<std::size_t>(request.speed)], timebase);
  }

  int headerTempo;
  int timebase;
  TempoWriter writer;
  std::optional<Gradation> gradation;
  std::vector<Waiting> waiting;  // by track, in file order
};

TempoMap::TempoMap(int headerTempo, int timebase) : state_(std::make_unique<State>(headerTempo, timebase)) {}

TempoMap::~TempoMap() = default;

void TempoMap::request(std::size_t track, const TempoRequest& request) {
  std::vector<Waiting>& waiting = state_->waiting;
  if (waiting.size() <= track) waiting.resize(track + 1);
  Waiting& own = waiting[track];
  // A track that changes its tempo again and again without moving on keeps only its last change.
  if (!own.empty() && own.requests.back().tick == request.tick) {
    own.requests.back() = request;
    return;
  }
  own.requests.push_back(request);
}

void TempoMap::settleBefore(std::int64_t tick) {
  std::vector<Waiting>& waiting = state_->waiting;
  // Tick by tick: of the tracks' requests at the earliest tick, the one of the track that comes
  // last in the file counts.
  for (;;) {
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (const Waiting& track : waiting) {
      if (!track.empty()) earliest = std::min(earliest, track.front().tick);
    }
    if (earliest >= tick) break;
    const TempoRequest* counted = nullptr;
    for (Waiting& track : waiting) {
      if (!track.empty() && track.front().tick == earliest) counted = &track.requests[track.next++];
    }
    state_->apply(*counted);
  }
  for (Waiting& track : waiting) {
    track.requests.erase(track.requests.begin(),
                         track.requests.begin() + static_cast<std::ptrdiff_t>(track.next));
    track.next = 0;
  }
}

std::size_t TempoMap::changesMade() const { return state_->writer.count(); }

std::vector<ConductorMeta> TempoMap::finish(std::int64_t songEnd) {
  settleBefore(std::numeric_limits<std::int64_t>::max());
  state_->playGradationBefore(std::numeric_limits<std::int64_t>::max());
  std::vector<ConductorMeta> metas = state_->writer.take();
  std::erase_if(metas, [&](const ConductorMeta& meta) { return meta.tick >= songEnd; });
  return metas;
}

}  // namespace tonex::smf
