// Random CM6 setup images (parts on random channels, random patches, random bytes elsewhere) and
// random part data files, each with the ways it can be broken.
#pragma once

#include <cstdint>
#include <vector>

#include "random_source.h"

namespace tonex::cases {

std::vector<std::uint8_t> randomSetup(RandomSource& random);
// A file shorter than a setup image, or an image with a longer tail.
void breakSetup(RandomSource& random, std::vector<std::uint8_t>& setup);

std::vector<std::uint8_t> randomPartData(RandomSource& random);
// A wrong mark, a length word that lies, a cut file, or an empty one.
void breakPartData(RandomSource& random, std::vector<std::uint8_t>& partData);

}  // namespace tonex::cases
