// What a directive or an entry of the table language makes of its line.
#pragma once

#include <cstdint>

namespace tonex {

// Only the line dispatcher turns a malformed line into the content error.
enum class LineResult : std::uint8_t { kAccepted, kMalformed };

}  // namespace tonex
