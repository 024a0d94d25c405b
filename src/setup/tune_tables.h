// The master tune of each sound part as a frequency, in tenths of a hertz.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonex {

using TuneTable = std::array<std::uint16_t, 128>;

// Indexed by the LA master tune 0..127: 427.5 Hz at 0, 440.0 at 64, 452.6 at 127, rising at every step.
const TuneTable& laTuneTable();
// Indexed by the PCM master tune 0..127: one cent per step, 440.0 Hz at 56.
const TuneTable& pcmTuneTable();

// A tune value as "%3i.%i" (4400 gives "440.0").
std::string tuneText(std::uint16_t tenthsOfHertz);
// The frequency of master tune `value` through `table`, or "  ?.?" for a value beyond the table.
std::string masterTuneText(const TuneTable& table, std::uint8_t value);

}  // namespace tonex
