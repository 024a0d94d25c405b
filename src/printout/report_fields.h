// How the report shows single setup values: a pan as a letter and a distance from the centre, a
// reverb switch, a reverb mode, the song title and the setup's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clean_text.h"
#include "base/file_names.h"
#include "base/message.h"
#include "base/texts.h"
#include "song/rcp_layout.h"

namespace tonex {

// A panpot of 0..14 (7 = centre): above 7 is left (L1..L7), below is right (R1..R7), 7 is C0.
struct PanShown {
  char letter;
  int distance;
};
inline PanShown panShown(std::uint8_t panpot) {
  constexpr int kCentre = 7;
  if (panpot > kCentre) return {'L', panpot - kCentre};
  if (panpot == kCentre) return {'C', 0};
  return {'R', kCentre - panpot};
}

inline const char* reverbSwitchText(std::uint8_t reverbSwitch) { return reverbSwitch != 0 ? " ON" : "OFF"; }

// Modes 0..3; any other value is shown as the placeholder.
inline std::string reverbModeName(std::uint8_t mode) {
  constexpr std::array<std::string_view, 4> kNames = {"Room", "Hall", "Plate", "Delay"};
  return std::string(mode < kNames.size() ? kNames[mode] : texts::kUnknownValue);
}

// The 64-byte title of the song header, cleaned for printing.
inline std::string songTitle(const RcpHeader& header) {
  return cleanedField(header.data() + kTitleOffset, kTitleSize);
}

// The setup's name as a message value: a file name when /T gave it, a text of the song otherwise.
inline MessageValue setupNameValue(const FileNames& names) {
  if (!names.setupFileName.empty()) return asName(names.setupName);
  return asSongText(names.setupName);
}

}  // namespace tonex
