#include "platform/console.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "base/clean_text.h"

namespace tonex {
namespace {

// Once this many bytes wait, write() passes them on without waiting for flush().
constexpr std::size_t kFlushThreshold = 4096;
// What a byte that is no code page 932 character becomes in UTF-8 output.
constexpr char kReplacement = '?';

iconv_t asIconv(void* converter) { return static_cast<iconv_t>(converter); }

// Converts `in` from code page 932 to UTF-8, appending to `out`. Returns how many bytes of `in` were
// used: all of them, except a lead byte at the very end, which waits for its second byte. An invalid
// byte, or a well-formed pair that names no character, becomes one '?' and the walk goes on.
std::size_t convertCp932(iconv_t converter, std::string_view in, std::string& out) {
  char buffer[1024];
  std::size_t done = 0;
  while (done < in.size()) {
    // iconv takes a non-const input pointer but never writes through it.
    char* inPointer = const_cast<char*>(in.data() + done);
    std::size_t inLeft = in.size() - done;
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t result = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
    done = in.size() - inLeft;
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    auto byte = static_cast<unsigned char>(in[done]);
    if (error == EINVAL && done + 1 == in.size() && isLeadByte(byte)) break;
    out += kReplacement;
    bool pair =
        isLeadByte(byte) && done + 1 < in.size() && isTrailByte(static_cast<unsigned char>(in[done + 1]));
    done += pair ? 2 : 1;
  }
  return done;
}

}  // namespace

Console::Console(int fd, bool toUtf8, ConsoleLanguage language) : fd_(fd), toUtf8_(toUtf8) {
  if (language == ConsoleLanguage::English) english_ = std::make_unique<const EnglishTexts>();
  if (toUtf8_) {
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    // iconv_open's failure value is (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      toUtf8_ = false;  // no converter on this system: the bytes go out as they are
    } else {
      converter_ = converter;
    }
  }
}

Console::~Console() {
  flush();
  if (!pending_.empty()) writeToFd(std::string_view(&kReplacement, 1));  // a lead byte never paired
  if (converter_ != nullptr) ::iconv_close(asIconv(converter_));
}

void Console::openClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is `fd`: those below it are open by now.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int Console::standardOutputFd() { return STDOUT_FILENO; }

ConsoleLanguage Console::environmentLanguage() {
  return consoleLanguageOf([](const char* name) { return std::getenv(name); });
}

bool Console::standardOutputWantsUtf8() {
  if (::isatty(STDOUT_FILENO) == 0) return false;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = ::nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

void Console::write(std::string_view cp932) {
  if (english_ != nullptr) {
    pending_.append(english_->translate(cp932));
  } else {
    pending_.append(cp932);
  }
  if (pending_.size() >= kFlushThreshold) flush();
}

void Console::flush() {
  if (pending_.empty()) return;
  if (!toUtf8_) {
    writeToFd(pending_);
    pending_.clear();
    return;
  }
  std::string utf8;
  std::size_t used = convertCp932(asIconv(converter_), pending_, utf8);
  pending_.erase(0, used);
  writeToFd(utf8);
}

// Console results are not examined: a write that fails for good drops the rest.
void Console::writeToFd(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd_, POLLOUT, 0};
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

}  // namespace tonex
