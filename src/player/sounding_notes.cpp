#include "player/sounding_notes.h"

#include <algorithm>
#include <bit>

namespace tonex::smf {

bool SoundingNotes::strike(int key, int gate) {
  bool starts = remaining_[key] == 0;
  remaining_[key] = gate;
  sounding_[key / 64] |= std::uint64_t{1} << (key % 64);
  return starts;
}

std::span<const SoundingNotes::Ending> SoundingNotes::pass(int step) {
  std::size_t count = 0;
  for (int word = 0; word < 2; ++word) {
    for (std::uint64_t keys = sounding_[word]; keys != 0; keys &= keys - 1) {
      int key = 64 * word + std::countr_zero(keys);
      if (remaining_[key] <= step) {
        endings_[count++] = {remaining_[key], static_cast<std::uint8_t>(key)};
        remaining_[key] = 0;
        sounding_[word] &= ~(std::uint64_t{1} << (key % 64));
      } else {
        remaining_[key] -= step;
      }
    }
  }
  // An insertion sort keeps the key order within a tick; few notes end in one step.
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t j = i; j > 0 && endings_[j].first < endings_[j - 1].first; --j) {
      std::swap(endings_[j], endings_[j - 1]);
    }
  }
  return std::span(endings_).first(count);
}

int SoundingNotes::longest() const { return *std::max_element(remaining_.begin(), remaining_.end()); }

}  // namespace tonex::smf
