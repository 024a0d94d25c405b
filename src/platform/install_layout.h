// Where the running program and its installed data lie.
#pragma once

#include <string>

namespace tonex {

// The directory of the running program, with a trailing slash: from /proc/self/exe, else from argv0.
std::string programDirectory(const char* argv0);

// The installed data folder that belongs to the program in `programDirectory` (from programDirectory,
// with a trailing slash): "../share/tonex/" from it, written without the "..": /usr/local/bin/ gives
// /usr/local/share/tonex/. The build tree lays out the same places (build/bin, build/share/tonex).
std::string installedDataDirectory(const std::string& programDirectory);

}  // namespace tonex
