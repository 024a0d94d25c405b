// Console output. The program writes code page 932 bytes; when standard output is a terminal whose
// locale character set is UTF-8 the bytes are turned into UTF-8 on the way out, so a person at a
// modern terminal can read them. Anything else (a pipe, a file, another charset) gets the bytes as
// they are. Order is kept; flush() before a key is read and before the program ends.
#pragma once

#include <string>
#include <string_view>

namespace tonex {

class Console {
 public:
  // Writes to file descriptor `fd`; converts to UTF-8 when `toUtf8` is set.
  Console(int fd, bool toUtf8);
  ~Console();  // flushes
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Standard output, converting exactly when it is a terminal with a UTF-8 locale.
  static bool standardOutputWantsUtf8();

  void write(std::string_view cp932);
  void flush();

 private:
  int fd_;
  bool toUtf8_;
  std::string pending_;  // bytes not yet written; a trailing lead byte waits for its pair
};

}  // namespace tonex
