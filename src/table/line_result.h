// What a directive or an entry of the table language makes of its line.
#pragma once

#include <cstdint>

namespace tonex {

// Only the line dispatcher turns a malformed line into the content error. kUnselected: a P, N or T
// entry accepted while no channel is selected, so that it changes nothing (the dispatcher warns).
enum class LineResult : std::uint8_t { kAccepted, kMalformed, kUnselected };

}  // namespace tonex
