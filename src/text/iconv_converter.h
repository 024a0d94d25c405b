// The system's character set converter (iconv) for one pair of character sets: open while it lives.
#pragma once

#ifndef TONEX_WITHOUT_ICONV
#include <iconv.h>
#endif

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace tonex {

#ifndef TONEX_WITHOUT_ICONV

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~IconvConverter() {
    if (isOpen()) ::iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;
  // iconv_open's failure value is (iconv_t)-1.
  bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

  // Back to the initial state, for a conversion that starts afresh (nothing is written for it).
  void reset() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts from `in` onward, appending to `out`, until the end or a character that cannot be
  // converted; returns how many bytes of `in` were used and whether it stopped on such a character.
  std::size_t run(std::string_view in, std::string& out, bool& stopped) {
    char buffer[1024];
    std::size_t done = 0;
    stopped = false;
    while (done < in.size()) {
      // iconv takes a non-const input pointer but never writes through it.
      char* inPointer = const_cast<char*>(in.data() + done);
      std::size_t inLeft = in.size() - done;
      char* outPointer = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = ::iconv(cd_, &inPointer, &inLeft, &outPointer, &outLeft);
      int error = errno;
      out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
      done = in.size() - inLeft;
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
      stopped = true;
      break;
    }
    return done;
  }

 private:
  iconv_t cd_;
};

#else

// A system without a converter (Windows' C library has none): nothing opens.
class IconvConverter {
 public:
  IconvConverter(const char* /*to*/, const char* /*from*/) {}
  static bool isOpen() { return false; }
  static void reset() {}
  static std::size_t run(std::string_view /*in*/, std::string& /*out*/, bool& stopped) {
    stopped = true;
    return 0;
  }
};

#endif

}  // namespace tonex
