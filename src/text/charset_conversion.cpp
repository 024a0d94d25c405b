#include "text/charset_conversion.h"

#ifndef TONEX_WITHOUT_ICONV
#include <iconv.h>
#endif

#include <cerrno>

#include "base/cp932.h"

namespace tonex {
namespace {

constexpr char kReplacement = '?';

#ifndef TONEX_WITHOUT_ICONV

// An open iconv descriptor, closed when it goes away.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (isOpen()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open's failure value is (iconv_t)-1.
  bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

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
// A system without a converter (Windows' C library has none): no character set but UTF-8 opens.
class Converter {
 public:
  Converter(const char* /*to*/, const char* /*from*/) {}
  static bool isOpen() { return false; }
  static std::size_t run(std::string_view /*in*/, std::string& /*out*/, bool& stopped) {
    stopped = true;
    return 0;
  }
};
#endif

// Whether `codeset` names UTF-8, which the program's own code page 932 table converts to and from.
bool isUtf8(std::string_view codeset) {
  std::string letters;
  for (char c : codeset) {
    if (c != '-' && c != '_') letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return letters == "UTF8";
}

}  // namespace

std::string fromCp932(std::string_view cp932, const std::string& codeset) {
  if (isUtf8(codeset)) return utf8FromCp932(cp932);
  // Another character set: through UTF-8, each character that it cannot hold becoming one '?' (the
  // program's table gives one character for each code, so this is one '?' per code page 932 character).
  Converter converter(codeset.c_str(), "UTF-8");
  if (!converter.isOpen()) return std::string(cp932);
  std::string utf8 = utf8FromCp932(cp932);
  std::string out;
  std::size_t done = 0;
  while (done < utf8.size()) {
    bool stopped = false;
    done += converter.run(std::string_view(utf8).substr(done), out, stopped);
    if (!stopped) break;
    out += kReplacement;
    ++done;
    while (done < utf8.size() && (static_cast<unsigned char>(utf8[done]) & 0xC0) == 0x80) ++done;
  }
  return out;
}

std::optional<std::string> toCp932(std::string_view text, const std::string& codeset) {
  if (isUtf8(codeset)) return cp932FromUtf8(text);
  Converter converter("UTF-8", codeset.c_str());
  if (!converter.isOpen()) return std::nullopt;
  std::string utf8;
  bool stopped = false;
  converter.run(text, utf8, stopped);
  if (stopped) return std::nullopt;
  return cp932FromUtf8(utf8);
}

}  // namespace tonex
