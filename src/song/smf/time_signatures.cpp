/*
 * Turns measure lengths in ticks into time signature metas. A vote among the tracks gives one list
 * of lengths, and each length is then matched to a signature. A meta is written only where that
 * signature differs from the one in force.
 */
#include "song/smf/time_signatures.h"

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
  // The meta stores the denominator as its exponent of two: 6/8 becomes 06 03 18 08 in hex.
  auto power = static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(signature.denominator)));
  return {static_cast<std::uint8_t>(signature.numerator), power, kClocksPerClick, kThirtySecondsPerQuarter};
}

std::vector<std::uint64_t> agreedMeasures(const std::vector<std::vector<std::uint64_t>>& trackMeasures) {
  std::vector<std::size_t> candidates;
  for (std::size_t track = 0; track < trackMeasures.size(); ++track) candidates.push_back(track);
  std::vector<std::uint64_t> agreed;
  for (std::size_t measure = 0;; ++measure) {
    std::erase_if(candidates, [&](std::size_t track) { return trackMeasures[track].size() <= measure; });
    if (candidates.empty()) break;
    // Lengths in the order first given, with their votes.
    std::vector<std::pair<std::uint64_t, std::size_t>> votes;
    for (std::size_t track : candidates) {
      std::uint64_t length = trackMeasures[track][measure];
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
      // Only a strictly higher count replaces the winner, so on a tie the length given first
      // stays: 192, 96, 96, 192 yields 192.
      if (vote->second > winner->second) winner = vote;
    }
    std::uint64_t length = winner->first;
    agreed.push_back(length);
    // A track that differs here is out for good, since its later measures no longer start at the
    // same ticks as the agreed ones.
    std::erase_if(candidates, [&](std::size_t track) { return trackMeasures[track][measure] != length; });
  }
  return agreed;
}

std::optional<TimeSignature> signatureOfLength(std::uint64_t ticks, int timebase, int unit) {
  auto whole = 4 * static_cast<std::uint64_t>(timebase);
  // At timebase 48 a whole note is 192 ticks. A measure of 168 ticks is 3.5 quarters, so unit 4
  // fails and unit 8 gives 7/8. A starting unit above 64 is still tried once.
  for (int denominator = unit; denominator <= std::max(unit, kLargestBeatUnit); denominator *= 2) {
    std::uint64_t scaled = ticks * static_cast<std::uint64_t>(denominator);
    if (scaled % whole == 0) {
      std::uint64_t numerator = scaled / whole;
      // Going on would not help: a larger denominator only doubles a numerator that is too large,
      // and an empty measure stays at 0.
      if (numerator == 0 || numerator > kLargestNumerator) return std::nullopt;
      return TimeSignature{static_cast<int>(numerator), denominator};
    }
  }
  return std::nullopt;
}

std::vector<ConductorMeta> signatureChanges(const std::vector<std::uint64_t>& measures, int timebase,
                                            const TimeSignature& initial, std::int64_t offset) {
  std::vector<ConductorMeta> metas;
  TimeSignature current = initial;
  std::int64_t start = offset;
  for (std::uint64_t length : measures) {
    auto signature = signatureOfLength(length, timebase, initial.denominator);
    // A length without a signature writes nothing and leaves the current one in force, but its
    // ticks still count towards the next start.
    if (signature && *signature != current) {
      metas.push_back({start, kMetaTimeSignature, timeSignatureData(*signature)});
      current = *signature;
    }
    start += static_cast<std::int64_t>(length);
  }
  return metas;
}

}  // namespace tonex::smf
