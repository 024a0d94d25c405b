#include "platform/log_file.h"

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"

namespace tonex {

LogFile LogFile::create(const std::string& name) {
  // The LOG is written in binary: write() makes its CR LF line ends itself, on every system.
  std::FILE* file = openFileForWriting(name);
  if (file == nullptr) fail(formatText(texts::kLogNotCreated, name.c_str()));
  return LogFile(file);
}

void LogFile::write(std::string_view text) {
  if (file_ == nullptr) return;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lineEnd = text.find('\n', start);
    std::size_t stop = lineEnd == std::string_view::npos ? text.size() : lineEnd;
    std::fwrite(text.data() + start, 1, stop - start, file_);
    if (lineEnd == std::string_view::npos) break;
    std::fwrite("\r\n", 1, 2, file_);
    start = lineEnd + 1;
  }
}

void LogFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace tonex
