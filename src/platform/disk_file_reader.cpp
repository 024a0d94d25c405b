#include "platform/disk_file_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/dos_names.h"
#include "platform/file_access.h"
#include "platform/file_opening.h"

namespace tonex {

FileContent DiskFileReader::read(const std::string& name, std::size_t limit, ReadExtent extent) {
  if (!findRegularFile(name)) return {{}, FileFault::kNotFound};
  DataFile file(openFileForReading(name));
  if (file.get() == nullptr) return {{}, FileFault::kCannotOpen};
  struct stat info {};
  std::size_t size = 0;  // unknown: read in chunks
  if (::fstat(fileno(file.get()), &info) == 0 && info.st_size >= 0) {
    auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (extent == ReadExtent::kWhole && fileSize > limit) return {{}, FileFault::kTooLarge};
    size = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit));
  }
  FileContent content;
  std::vector<std::uint8_t>& bytes = content.bytes;
  bytes.resize(size);  // what the file holds as it is opened, read in one go
  bytes.resize(std::fread(bytes.data(), 1, size, file.get()));
  // A file that grew since (or whose size is not known) is read on, as far as the limit.
  std::array<std::uint8_t, std::size_t{64} * 1024> chunk{};
  while (bytes.size() == size && bytes.size() < limit && std::ferror(file.get()) == 0) {
    std::size_t got = std::fread(chunk.data(), 1, std::min(chunk.size(), limit - bytes.size()), file.get());
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    size = bytes.size();
  }
  if (std::ferror(file.get()) != 0) content.fault = FileFault::kReadError;
  return content;
}

}  // namespace tonex
