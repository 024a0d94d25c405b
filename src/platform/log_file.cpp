#include "platform/log_file.h"

#include <cstdint>
#include <utility>

#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/file_access.h"

namespace tonex {

LogFile LogFile::create(const std::string& name) {
  return LogFile(
      std::make_unique<ReplacedFile>(name, TextId::kLogNotCreated, ReplacedFile::Storage::kSpooled), name);
}

void LogFile::put(const char* bytes, std::size_t count) {
  writeBlock(count, name_, reinterpret_cast<const std::uint8_t*>(bytes), file_->file());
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
