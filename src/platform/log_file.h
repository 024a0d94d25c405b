// The LOG: a Shift-JIS text file written with CR LF line ends on every system, as the text files of
// the program's home system are. It is written to the side as the run goes (a file without a name,
// platform/replaced_file.h) and put in place together
// with the run's other outputs (platform/replaced_file.h), so that a LOG is always whole and from one
// run. A run that fails leaves an existing LOG as it was; where there was none, the LOG written up to
// the fault is left, so that the fault can be read from it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/replaced_file.h"

namespace tonex {

class LogFile {
 public:
  // Starts the LOG `name`, a DOS-style name. A LOG that cannot be created (also an existing
  // read-only one: no write permission) ends the run with TextId::kLogNotCreated naming it,
  // status 1.
  static LogFile create(const std::string& name);

  // Writes code page 932 bytes as they are, except that every "\n" becomes "\r\n".
  void write(std::string_view text);
  // Ends the LOG's content; a failure ends the run with the write-failure message naming it.
  void close();
  // Ends the content and puts the LOG in place on its own (a run commits it with its outputs).
  void commit() {
    close();
    file_->commit();
  }
  // The file to commit together with the run's other outputs.
  ReplacedFile& file() { return *file_; }
  // After a fault: leaves what was written where no LOG exists (none is made when no file can be).
  void keepIfNew();

 private:
  LogFile(std::unique_ptr<ReplacedFile> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)) {}
  void put(const char* bytes, std::size_t count);

  std::unique_ptr<ReplacedFile> file_;
  std::string name_;
  bool closed_ = false;
};

}  // namespace tonex
