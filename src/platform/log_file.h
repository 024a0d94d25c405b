// The LOG: a Shift-JIS text file written with CR LF line ends on every system, as the text files of
// the program's home system are. Write results are not examined; what was written before a fault
// stays in the file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tonex {

class LogFile {
 public:
  // Takes over an open stream (binary mode: the line ends are made here); closed on destruction.
  explicit LogFile(std::FILE* file) : file_(file) {}
  LogFile(LogFile&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  LogFile& operator=(LogFile&&) = delete;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() { close(); }

  // Creates (or empties) the LOG `name`, a DOS-style name. A LOG that cannot be created (also an
  // existing read-only one: no write permission) ends the run with "\n%sが作れませんでした。\n"
  // naming it, status 1.
  static LogFile create(const std::string& name);

  // Writes code page 932 bytes as they are, except that every "\n" becomes "\r\n".
  void write(std::string_view text);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace tonex
