// Windows: the full path of a name (GetFullPathNameW), whether or not the file or its folder exists.
#pragma once

#include <string>

namespace tonex {

// `path` (code page 932 bytes) made absolute against the current drive and folder, "." and ".."
// taken away; `path` itself when Windows cannot make it so.
std::string fullPathOf(const std::string& path);

}  // namespace tonex
