#include "platform/console.h"

#include <unistd.h>

// Placeholder: bytes go out unchanged until the platform layer converts them.
namespace tonex {

Console::Console(int fd, bool toUtf8) : fd_(fd), toUtf8_(toUtf8) {}
Console::~Console() { flush(); }
bool Console::standardOutputWantsUtf8() { return false; }
void Console::write(std::string_view cp932) { pending_.append(cp932); }
void Console::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

}  // namespace tonex
