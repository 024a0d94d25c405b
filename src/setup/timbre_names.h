// The names of the timbres that the LOG shows: the LA preset timbres, the rhythm sounds and the
// internal PCM tones are constant lists; memory timbres are named in the setup image; tones on a
// card get a made-up name. A reference outside the lists is shown with the placeholder "?" (as its
// letter and its name), so a damaged setup can be seen as such and nothing is read outside a list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/texts.h"
#include "setup/cm6_image.h"

namespace tonex {

// The placeholder as a letter: the one character of the catalog's placeholder text.
inline constexpr char kUnknownLetter = texts::kUnknownValue[0];
static_assert(texts::kUnknownValue.size() == 1);

// Indexed by 64 x group + number: group A (0) numbers 0..63, then group B (1).
extern const std::array<std::string_view, 128> laPresetNames;
// Indexed by rhythm sound number 0..63; 63 is "OFF".
extern const std::array<std::string_view, 64> rhythmSoundNames;
// Indexed by internal tone number 0..83.
extern const std::array<std::string_view, 84> pcmToneNames;

// A timbre as the LOG shows it: a letter, a number and a name of at most 10 characters.
struct TimbreShown {
  char letter = kUnknownLetter;
  int number = 0;
  std::string name;
};

// The letter of an LA timbre group (0 A, 1 B, 2 I memory, 3 R rhythm) and of a PCM tone medium
// (0 I internal, 1 C card).
char laGroupLetter(std::uint8_t group);
char pcmMediaLetter(std::uint8_t media);

// A timbre name field: its first 10 bytes, ending at the first zero byte; no byte is changed.
std::string timbreNameField(const std::uint8_t* field);

// The name of memory timbre `number` (0..63): its first 10 bytes, ending at the first zero byte.
std::string memoryTimbreName(const Cm6Image& image, std::uint8_t number);

// The timbre an LA patch plays, by its group and number.
std::string laTimbreName(const Cm6Image& image, std::uint8_t group, std::uint8_t number);
// The timbre of a rhythm key: 0..63 a memory timbre (I), 64..127 rhythm sound value - 64 (R).
TimbreShown rhythmKeyTimbreName(const Cm6Image& image, std::uint8_t timbre);
// An internal tone by its number, a card tone (any nonzero medium) as CARD-<number + 1>.
std::string pcmToneName(std::uint8_t media, std::uint8_t number);

}  // namespace tonex
