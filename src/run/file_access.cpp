#include "run/file_access.h"

#include <sys/stat.h>

#include "platform/dos_files.h"
#include "run/format.h"
#include "run/program_exit.h"
#include "run/texts.h"

namespace tonex {

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

DataFile::~DataFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool DataFile::close() {
  if (file_ == nullptr) return true;
  int result = std::fclose(file_);
  file_ = nullptr;
  return result == 0;
}

void DataFile::seek(long offset) {
  if (file_ != nullptr) std::fseek(file_, offset, SEEK_SET);
}

DataFile openDataFile(FileMode mode, const std::string& name) {
  std::string path = resolveDosPath(name);
  std::FILE* file = nullptr;
  if (mode == FileMode::Read) {
    // Only a regular file is a data file; a directory would open and then fail every read.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) file = std::fopen(path.c_str(), "rb");
  } else {
    // A file without any write permission is read-only, as the read-only attribute of a DOS file is,
    // also for a user whom the system would let write it anyway.
    struct stat info {};
    bool writable =
        ::stat(path.c_str(), &info) != 0 || (!S_ISDIR(info.st_mode) && (info.st_mode & 0222) != 0);
    if (writable) file = std::fopen(path.c_str(), "wb");
  }
  if (file == nullptr) fail(formatText(texts::kOpenFailed, name.c_str()));
  return DataFile(file);
}

void readBlock(std::size_t count, const std::string& name, std::uint8_t* destination, DataFile& file) {
  if (count == 0 || file.get() == nullptr || std::fread(destination, 1, count, file.get()) != count) {
    fail(formatText(texts::kReadFailed, name.c_str()));
  }
}

void writeBlock(std::size_t count, const std::string& name, const std::uint8_t* source, DataFile& file) {
  if (file.get() == nullptr || std::fwrite(source, 1, count, file.get()) != count) {
    fail(formatText(texts::kWriteFailed, name.c_str()));
  }
}

}  // namespace tonex
