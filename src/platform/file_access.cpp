#include "platform/file_access.h"

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_opening.h"

namespace tonex {

// Without the self-check, moving a file onto itself would close its stream and leave null.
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

// The destructor drops fclose's result, so only this call reveals a failed final flush; a repeated
// call returns true.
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
  std::FILE* file = mode == FileMode::Read ? openFileForReading(name) : openFileForWriting(name);
  if (file == nullptr) fail(TextId::kOpenFailed, asName(name));
  return DataFile(file);
}

void readBlock(std::size_t count, const std::string& name, std::uint8_t* destination, DataFile& file) {
  if (count == 0 || file.get() == nullptr || std::fread(destination, 1, count, file.get()) != count) {
    fail(TextId::kReadFailed, asName(name));
  }
}

void writeBlock(std::size_t count, const std::string& name, const std::uint8_t* source, DataFile& file) {
  if (file.get() == nullptr || std::fwrite(source, 1, count, file.get()) != count) {
    fail(TextId::kWriteFailed, asName(name));
  }
}

}  // namespace tonex
