// Random RCP songs: a header with random title, timing, key and setup name, 18 tracks of random
// events on random channels; and the ways a song file can be broken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "random_source.h"

namespace tonex::cases {

// A song whose 12-byte setup file name field holds `setupField`.
std::vector<std::uint8_t> randomSong(RandomSource& random, const std::string& setupField);

// The song cut short, with a wrong signature byte, a lying track size or a garbage tail.
void breakSong(RandomSource& random, std::vector<std::uint8_t>& song);

}  // namespace tonex::cases
