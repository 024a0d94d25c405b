// Opening, reading and writing binary files: the disk's file reader reads through it, the replaced
// output writes through it. Each operation ends the run with its message, naming the file as the
// caller passes it, when anything goes wrong; callers never test a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tonex {

// An open binary file; closed when it goes out of scope.
class DataFile {
 public:
  DataFile() = default;
  explicit DataFile(std::FILE* file) : file_(file) {}
  DataFile(DataFile&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  std::FILE* get() const { return file_; }
  // Closes the file; false when the close (its final flush) failed.
  bool close();
  // Moves to `offset` bytes from the start; the result is not looked at (a later read fails).
  void seek(long offset);

 private:
  std::FILE* file_ = nullptr;
};

enum class FileMode { Read, Write };

// Opens `name` (a DOS-style name, found as the platform layer finds names) without line-end
// translation: Read "rb" (a regular file); Write "wb" (an existing file is emptied; one without any
// write permission is read-only and refused). On failure:
// TextId::kOpenFailed with `name`, status 1.
DataFile openDataFile(FileMode mode, const std::string& name);

// Reads exactly `count` bytes (at least one) from the current position into `destination`; else
// TextId::kReadFailed with `name`, status 1. No partial result is ever handed back.
void readBlock(std::size_t count, const std::string& name, std::uint8_t* destination, DataFile& file);

// Writes `count` bytes at the current position; else TextId::kWriteFailed with `name`, status 1.
void writeBlock(std::size_t count, const std::string& name, const std::uint8_t* source, DataFile& file);

}  // namespace tonex
