#include "player/time_signatures.h"

#include <algorithm>
#include <bit>

namespace tonex::smf {
namespace {

constexpr int kLargestBeatUnit = 64;
constexpr std::uint64_t kLargestNumerator = 255;
constexpr std::uint8_t kClocksPerClick = 0x18;
constexpr std::uint8_t kThirtySecondsPerQuarter = 0x08;

}  // namespace

TimeSignature headerSignature(std::uint8_t numerator, std::uint8_t denominator) {
  if (numerator == 0 || denominator == 0 || !std::has_single_bit(denominator)) return {};
  return {numerator, denominator};
}

Bytes timeSignatureData(const TimeSignature& signature) {
  auto power = static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(signature.denominator)));
  return {static_cast<std::uint8_t>(signature.numerator), power, kClocksPerClick, kThirtySecondsPerQuarter};
}

void voteMeasures(std::size_t trackCount, const NextMeasure& next,
                  const std::function<void(std::uint64_t)>& agreed) {
  struct Candidate {
    std::size_t track;
    std::uint64_t length;  // of the measure being voted on
  };
  std::vector<Candidate> candidates;
  for (std::size_t track = 0; track < trackCount; ++track) candidates.push_back({track, 0});
  std::vector<std::pair<std::uint64_t, std::size_t>> votes;  // lengths in the order first given
  for (;;) {
    std::erase_if(candidates, [&](Candidate& candidate) {
      std::optional<std::uint64_t> length = next(candidate.track);
      if (length) candidate.length = *length;
      return !length;
    });
    if (candidates.empty()) break;
    votes.clear();
    for (const Candidate& candidate : candidates) {
      std::uint64_t length = candidate.length;
      auto found =
          std::find_if(votes.begin(), votes.end(), [&](const auto& vote) { return vote.first == length; });
      if (found == votes.end()) {
        votes.emplace_back(length, 1);
      } else {
        ++found->second;
      }
    }
    auto winner = votes.begin();
    for (auto vote = votes.begin(); vote != votes.end(); ++vote) {
      if (vote->second > winner->second) winner = vote;
    }
    std::uint64_t length = winner->first;
    agreed(length);
    std::erase_if(candidates, [&](const Candidate& candidate) { return candidate.length != length; });
  }
}

std::vector<std::uint64_t> agreedMeasures(const std::vector<std::vector<std::uint64_t>>& trackMeasures) {
  std::vector<std::size_t> given(trackMeasures.size(), 0);
  std::vector<std::uint64_t> agreed;
  voteMeasures(
      trackMeasures.size(),
      [&](std::size_t track) -> std::optional<std::uint64_t> {
        if (given[track] == trackMeasures[track].size()) return std::nullopt;
        return trackMeasures[track][given[track]++];
      },
      [&](std::uint64_t length) { agreed.push_back(length); });
  return agreed;
}

std::optional<TimeSignature> signatureOfLength(std::uint64_t ticks, int timebase, int unit) {
  auto whole = 4 * static_cast<std::uint64_t>(timebase);
  for (int denominator = unit; denominator <= std::max(unit, kLargestBeatUnit); denominator *= 2) {
    std::uint64_t scaled = ticks * static_cast<std::uint64_t>(denominator);
    if (scaled % whole == 0) {
      std::uint64_t numerator = scaled / whole;
      if (numerator == 0 || numerator > kLargestNumerator) return std::nullopt;
      return TimeSignature{static_cast<int>(numerator), denominator};
    }
  }
  return std::nullopt;
}

void SignatureChanges::add(std::uint64_t length) {
  auto signature = signatureOfLength(length, timebase_, unit_);
  if (signature && *signature != current_) {
    metas_.push_back({start_, kMetaTimeSignature, timeSignatureData(*signature)});
    current_ = *signature;
  }
  start_ += static_cast<std::int64_t>(length);
}

std::vector<ConductorMeta> signatureChanges(const std::vector<std::uint64_t>& measures, int timebase,
                                            const TimeSignature& initial, std::int64_t offset) {
  SignatureChanges changes(timebase, initial, offset);
  for (std::uint64_t length : measures) changes.add(length);
  return changes.take();
}

}  // namespace tonex::smf
