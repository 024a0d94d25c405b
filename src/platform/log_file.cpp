#include "platform/log_file.h"

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"

namespace tonex {

LogFile LogFile::create(const std::string& name) {
  // The LOG is written in binary: write() makes its CR LF line ends itself, on every system.
  std::FILE* file = openFileForWriting(name);
  if (file == nullptr) fail(TextId::kLogNotCreated, asName(name));
  return LogFile(file, name);
}

LogFile::~LogFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void LogFile::put(const char* bytes, std::size_t count) {
  if (count != 0 && std::fwrite(bytes, 1, count, file_) != count) {
    fail(TextId::kWriteFailed, asName(name_));
  }
}

void LogFile::write(std::string_view text) {
  if (file_ == nullptr) return;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lineEnd = text.find('\n', start);
    std::size_t stop = lineEnd == std::string_view::npos ? text.size() : lineEnd;
    put(text.data() + start, stop - start);
    if (lineEnd == std::string_view::npos) break;
    put("\r\n", 2);
    start = lineEnd + 1;
  }
}

void LogFile::close() {
  if (file_ == nullptr) return;
  bool flushed = std::fflush(file_) == 0;
  bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) fail(TextId::kWriteFailed, asName(name_));
}

}  // namespace tonex
