/*
 * Collects output in memory through open_memstream, which brings buffer_ and size_ up to date at
 * each flush or close.
 */
#include "platform/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace tonex {

MemoryFile::MemoryFile() {
  std::FILE* stream = ::open_memstream(&buffer_, &size_);
  if (stream == nullptr) throw std::bad_alloc();
  file_ = DataFile(stream);
}

MemoryFile::~MemoryFile() {
  // Closed before the free, because closing can still write to buffer_ or move it.
  file_.close();
  std::free(buffer_);  // NOLINT(cppcoreguidelines-no-malloc): the memory stream's own buffer
}

std::span<const std::uint8_t> MemoryFile::bytes() {
  if (std::fflush(file_.get()) != 0) throw std::bad_alloc();
  return {reinterpret_cast<const std::uint8_t*>(buffer_), size_};
}

}  // namespace tonex
