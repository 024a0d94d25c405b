// The file seam: every file that a conversion reads (the song, the CM6 setup, the table, the part
// data, the setups of the MIDI file) comes through a FileReader that its caller hands it, asked for
// at the step that needs it. The reader says what it found, or why it could not read the file, and
// the step turns that into its own message. The shell's reader reads the disk
// (platform/disk_file_reader.h); MemoryFileReader holds files in memory (tests, a page in a browser).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tonex {

// Why a file's bytes are not all there.
enum class FileFault : std::uint8_t {
  kNone,        // the bytes asked for, all of them
  kNotFound,    // no regular file of a real file system has that name (none, a folder, a FIFO, ...)
  kCannotOpen,  // there is one, but it cannot be opened
  kTooLarge,    // ReadExtent::kWhole only: the file is larger than the limit; nothing was read
  kReadError,   // a read failed; `bytes` holds what was read before it
};

enum class ReadExtent : std::uint8_t {
  kStart,  // the first `limit` bytes, or all of a shorter file
  kWhole,  // the whole file, refused (kTooLarge) when it holds more than `limit` bytes
};

struct FileContent {
  std::vector<std::uint8_t> bytes;
  FileFault fault = FileFault::kNone;

  // The name leads to a file, whether or not it could be read.
  bool found() const { return fault != FileFault::kNotFound; }
  // The file was opened and read from, to its end or until a read failed.
  bool opened() const { return fault == FileFault::kNone || fault == FileFault::kReadError; }
};

class FileReader {
 public:
  virtual ~FileReader() = default;
  // The file `name` (a DOS-style name as the program holds it, e.g. "SONGS\\A.CM6"), as `extent`
  // and `limit` ask.
  virtual FileContent read(const std::string& name, std::size_t limit, ReadExtent extent) = 0;
};

// Files held in memory, found by their exact names. A file can also be given a fault of its own.
class MemoryFileReader final : public FileReader {
 public:
  void add(std::string name, std::vector<std::uint8_t> bytes) {
    files_[std::move(name)] = {std::move(bytes)};
  }
  void add(std::string name, const std::string& bytes) {
    add(std::move(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  // `name` reads as `fault`, with `bytes` (for kReadError: what comes before the failed read).
  void addFaulty(std::string name, FileFault fault, std::vector<std::uint8_t> bytes = {}) {
    files_[std::move(name)] = {std::move(bytes), fault};
  }

  FileContent read(const std::string& name, std::size_t limit, ReadExtent extent) override {
    auto found = files_.find(name);
    if (found == files_.end()) return {{}, FileFault::kNotFound};
    const FileContent& file = found->second;
    if (file.fault != FileFault::kNone && file.fault != FileFault::kReadError) return {{}, file.fault};
    if (extent == ReadExtent::kWhole && file.bytes.size() > limit) return {{}, FileFault::kTooLarge};
    std::size_t size = std::min(limit, file.bytes.size());
    auto start = file.bytes.begin();
    return {{start, start + static_cast<std::ptrdiff_t>(size)},
            size < file.bytes.size() ? FileFault::kNone : file.fault};
  }

 private:
  std::map<std::string, FileContent> files_;
};

}  // namespace tonex
