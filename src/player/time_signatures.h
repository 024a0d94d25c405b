// The song's time signatures: the header's own at the start, then one wherever the length of a
// measure changes, the lengths agreed among the tracks measure by measure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "player/track_performance.h"

namespace tonex::smf {

struct TimeSignature {
  int numerator = 4;
  int denominator = 4;  // a power of two
  bool operator==(const TimeSignature&) const = default;
};

// The header's signature; 4/4 when it holds none (a beat unit that is not a power of two).
TimeSignature headerSignature(std::uint8_t numerator, std::uint8_t denominator);

// Time signature meta data of `signature`.
Bytes timeSignatureData(const TimeSignature& signature);

// The next measure length of the track at `track` (in file order), or empty after its last.
using NextMeasure = std::function<std::optional<std::uint64_t>(std::size_t track)>;

// The measure lengths most tracks agree on: for each measure the length most of the tracks that
// agreed so far give (the first one given on a tie), until no track has that measure. The vote goes
// one measure at a time: each of `trackCount` tracks is asked for its measures in order, and no more
// once it has left the vote; `agreed` gets each length as it is settled.
void voteMeasures(std::size_t trackCount, const NextMeasure& next,
                  const std::function<void(std::uint64_t)>& agreed);

// voteMeasures over lists of measure lengths, one for each track.
std::vector<std::uint64_t> agreedMeasures(const std::vector<std::vector<std::uint64_t>>& trackMeasures);

// The signature of a measure of `ticks` with the smallest beat unit from `unit` up (at most 64)
// that counts it in whole beats (at most 255); empty when there is none.
std::optional<TimeSignature> signatureOfLength(std::uint64_t ticks, int timebase, int unit);

// Signature metas at `offset` + each measure's start where the signature changes from the one
// before (the first from `initial`), the measures given one at a time.
class SignatureChanges {
 public:
  SignatureChanges(int timebase, const TimeSignature& initial, std::int64_t offset)
      : timebase_(timebase), unit_(initial.denominator), current_(initial), start_(offset) {}
  void add(std::uint64_t length);
  // Where the next measure starts.
  std::int64_t nextStart() const { return start_; }
  // The signature metas made so far.
  std::size_t changeCount() const { return metas_.size(); }
  std::vector<ConductorMeta> take() { return std::move(metas_); }

 private:
  int timebase_;
  int unit_;
  TimeSignature current_;
  std::int64_t start_;
  std::vector<ConductorMeta> metas_;
};

// SignatureChanges of a list of measure lengths.
std::vector<ConductorMeta> signatureChanges(const std::vector<std::uint64_t>& measures, int timebase,
                                            const TimeSignature& initial, std::int64_t offset);

}  // namespace tonex::smf
