// A data file whose bytes stay in memory: output that is written through the usual stream
// operations but must be whole before anything of it reaches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_access.h"

namespace tonex {

class MemoryFile {
 public:
  MemoryFile();  // std::bad_alloc when no memory stream can be made
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // The stream to write through writeBlock.
  DataFile& file() { return file_; }
  // Everything written so far; valid until the next write.
  std::span<const std::uint8_t> bytes();

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  DataFile file_;
};

}  // namespace tonex
