// The notes of one track that are sounding, each with the ticks it still sounds.
//
// A key struck while it sounds is not struck again: its note is only re-timed to end `gate` ticks
// after the new strike, which can lengthen or shorten it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace tonex::smf {

class SoundingNotes {
 public:
  // A note ending `offset` ticks into a step.
  using Ending = std::pair<int, std::uint8_t>;  // offset, key

  // Strikes `key` (0..127) for `gate` ticks (at least 1); true when it was silent, so the note
  // starts now.
  bool strike(int key, int gate);

  // Moves `step` ticks on and returns the notes that end within them, by time, keys in order
  // within one tick. The result is valid until the next call.
  std::span<const Ending> pass(int step);

  // The ticks until the last sounding note ends (0 when none sounds).
  int longest() const;

 private:
  std::array<int, 128> remaining_{};         // ticks each sounding key still sounds; 0: silent
  std::array<std::uint64_t, 2> sounding_{};  // bit k: key k's remaining time is not 0
  std::array<Ending, 128> endings_{};
};

}  // namespace tonex::smf
