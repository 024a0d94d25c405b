// Opening files by their DOS-like names (platform/dos_names.h) for reading and writing, without
// ever waiting on a FIFO or device.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tonex {

// Opens the file `name` names for reading, without line-end translation. Only a regular file of a
// real file system (findRegularFile) of at most `sizeLimit` bytes is opened, and the open never
// waits: a directory, FIFO, device, socket or pseudo file gives null at once, as does any file that
// cannot be opened.
std::FILE* openFileForReading(std::string_view name, std::uint64_t sizeLimit = UINT64_MAX);

// Creates (or empties) the file `name` names for writing, without line-end translation. A read-only
// file (isReadOnlyFile) and a directory cannot be opened. Null when the file cannot be opened. The
// open never waits: a FIFO without a reader gives null at once.
std::FILE* openFileForWriting(std::string_view name);

}  // namespace tonex
