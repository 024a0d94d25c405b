// A small random source whose numbers are the same on every machine and with every standard
// library: splitmix64, and ranges taken by remainder (the slight bias does not matter here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tonex::cases {

class RandomSource {
 public:
  // Every (seed, case number) pair gives its own sequence, so one case can be made again alone.
  RandomSource(std::uint64_t seed, std::uint64_t caseNumber)
      : state_(seed * 0x9E3779B97F4A7C15ULL + caseNumber * 0xD1B54A32D192ED03ULL + 1) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0..count-1; REQUIRES: count > 0.
  int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }
  std::uint8_t byteBetween(int low, int high) { return static_cast<std::uint8_t>(between(low, high)); }
  // True in `percent` of the calls.
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }
  std::string pick(std::initializer_list<std::string> choices) {
    return *(choices.begin() + below(static_cast<int>(choices.size())));
  }
  template <typename T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i)
      std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
  }

 private:
  std::uint64_t state_;
};

}  // namespace tonex::cases
