#include "platform/log_file.h"

#include <utility>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

LogFile LogFile::create(const std::string& name) {
  return LogFile(
      std::make_unique<ReplacedFile>(name, TextId::kLogNotCreated, ReplacedFile::Storage::kSpooled), name);
}

void LogFile::put(const char* bytes, std::size_t count) {
  if (count != 0 && std::fwrite(bytes, 1, count, file_->file().get()) != count) {
    fail(TextId::kWriteFailed, asName(name_));
  }
}

void LogFile::write(std::string_view text) {
  if (closed_) return;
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
  closed_ = true;
  file_->flush();
}

void LogFile::keepIfNew() {
  try {
    file_->commitIfNew();
  } catch (const ProgramExit&) {  // the run already ends with the fault that brought it here
  }
}

}  // namespace tonex
