#include "report/log_file.h"

#include <sys/stat.h>

#include "platform/dos_files.h"
#include "run/format.h"
#include "run/program_exit.h"
#include "run/texts.h"

namespace tonex {

LogFile LogFile::create(const std::string& name) {
  std::string path = resolveDosPath(name);
  // A LOG without any write permission is read-only, as the read-only attribute of a DOS file is,
  // and cannot be created anew, also by a user whom the system would let write it anyway.
  struct stat existing {};
  bool readOnly = ::stat(path.c_str(), &existing) == 0 && (existing.st_mode & 0222) == 0;
  std::FILE* file = readOnly ? nullptr : std::fopen(path.c_str(), "wb");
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
