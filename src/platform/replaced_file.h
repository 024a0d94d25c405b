// An output file that replaces its name only once it is complete.
//
// The bytes go to a new temporary file in the same directory as the output. commit() flushes,
// syncs and closes it and then renames it over the output name; until then an output file that
// existed before is left exactly as it was. When a ReplacedFile goes away without a commit (a fault
// unwinding the run) the temporary file is removed, so no half-written output is ever left.
#pragma once

#include <string>

#include "platform/file_access.h"

namespace tonex {

class ReplacedFile {
 public:
  // Starts the replacement of the DOS-style `name`. The run ends with "\n[%s]がオープンできません。\n"
  // naming `name` when the file could not be written: an existing file without write permission (a
  // read-only file), or a directory where no new file can be made. The new file gets the
  // permissions of the file it replaces, or those of any newly created file.
  explicit ReplacedFile(const std::string& name);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();  // removes the temporary file unless committed

  // The stream to write through writeBlock (messages naming `name`).
  DataFile& file() { return file_; }

  // Flushes, syncs and closes the file, then puts it in place of the output. Any failure ends the
  // run with "\n[%s]が書き込めません\n" naming `name`, and the output is left as it was.
  void commit();

 private:
  std::string name_;       // as the user named it, for messages
  std::string path_;       // the output's path on this system
  std::string temporary_;  // the file being written; empty once committed or removed
  DataFile file_;
};

}  // namespace tonex
