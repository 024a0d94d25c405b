#include "setup/tune_tables.h"

#include <cmath>

#include "base/format.h"
#include "base/texts.h"

namespace tonex {
namespace {

// The LA tune rises in steps of 0.2 Hz, with two smaller steps where its ranges meet.
constexpr TuneTable makeLaTuneTable() {
  TuneTable table{};
  table[0] = 4275;
  for (int v = 1; v <= 11; ++v) table[v] = static_cast<std::uint16_t>(4276 + 2 * (v - 1));
  for (int v = 12; v <= 29; ++v) table[v] = static_cast<std::uint16_t>(4297 + 2 * (v - 12));
  for (int v = 30; v <= 127; ++v) table[v] = static_cast<std::uint16_t>(4400 + 2 * (v - 64));
  return table;
}

constexpr TuneTable kLaTuneTable = makeLaTuneTable();
static_assert(kLaTuneTable[64] == 4400 && kLaTuneTable[127] == 4526);

TuneTable makePcmTuneTable() {
  TuneTable table{};
  for (int v = 0; v < 128; ++v) {
    table[v] = static_cast<std::uint16_t>(4400.0 * std::pow(2.0, (v - 56) / 1200.0) + 0.125);
  }
  return table;
}

}  // namespace

const TuneTable& laTuneTable() { return kLaTuneTable; }

const TuneTable& pcmTuneTable() {
  static const TuneTable table = makePcmTuneTable();
  return table;
}

std::string tuneText(std::uint16_t tenthsOfHertz) {
  return formatText(texts::kLogTune, tenthsOfHertz / 10, tenthsOfHertz % 10);
}

std::string masterTuneText(const TuneTable& table, std::uint8_t value) {
  if (value >= table.size()) {
    const std::string unknown(texts::kUnknownValue);
    return "  " + unknown + "." + unknown;  // in the three places and the digit of a tune
  }
  return tuneText(table[value]);
}

}  // namespace tonex
