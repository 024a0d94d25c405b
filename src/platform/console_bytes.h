// The one piece of the console that each system writes for itself: bytes made by the renderer
// passed on to a standard stream. The buffering of Console (platform/console.cpp on every system)
// rests on it. Only the platform layer uses this.
#pragma once

#include <string_view>

namespace tonex {

// Writes `bytes` (code page 932 or the locale's character set, as the renderer made them) to the
// stream `fd`, or nothing when `fd` is negative. Results are not examined: a write that fails for
// good drops the rest.
void writeConsoleBytes(int fd, std::string_view bytes);

}  // namespace tonex
