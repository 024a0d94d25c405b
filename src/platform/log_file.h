// The LOG: a Shift-JIS text file written with CR LF line ends on every system, as the text files of
// the program's home system are. Every write, the final flush and the close are checked: a LOG that
// cannot be written whole ends the run with "\n[%s]が書き込めません\n" naming it, status 1. What was
// written before a fault stays in the file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace tonex {

class LogFile {
 public:
  // Takes over an open stream (binary mode: the line ends are made here); `name` is for messages.
  LogFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  LogFile(LogFile&& other) noexcept : file_(other.file_), name_(std::move(other.name_)) {
    other.file_ = nullptr;
  }
  LogFile& operator=(LogFile&&) = delete;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();  // closes without looking at the result (a fault is already ending the run)

  // Creates (or empties) the LOG `name`, a DOS-style name. A LOG that cannot be created (also an
  // existing read-only one: no write permission) ends the run with "\n%sが作れませんでした。\n"
  // naming it, status 1.
  static LogFile create(const std::string& name);

  // Writes code page 932 bytes as they are, except that every "\n" becomes "\r\n".
  void write(std::string_view text);
  // Flushes and closes the LOG; a failure of either ends the run with the write-failure message.
  void close();

 private:
  void put(const char* bytes, std::size_t count);

  std::FILE* file_ = nullptr;
  std::string name_;
};

}  // namespace tonex
