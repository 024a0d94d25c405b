// Random conversion table texts: channel, program, note, timbre and pan-relevant entries, selections,
// preprocessor lines, comments and blank lines in mixed case and line ends; optionally one faulty line.
#pragma once

#include <string>

#include "random_source.h"

namespace tonex::cases {

enum class TableHealth { sound, faulty };

std::string randomTable(RandomSource& random, TableHealth health);

}  // namespace tonex::cases
