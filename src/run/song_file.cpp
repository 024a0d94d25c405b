#include "run/song_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

Song readSongFile(const std::string& name, DataFile& input) {
  input.seek(0);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kMaxSongSize);  // never moved; only what is read takes memory
  constexpr std::size_t kChunk = std::size_t{64} * 1024;
  while (bytes.size() < kMaxSongSize) {
    std::size_t had = bytes.size();
    std::size_t want = std::min(kChunk, kMaxSongSize - had);
    bytes.resize(had + want);
    std::size_t got = std::fread(bytes.data() + had, 1, want, input.get());
    bytes.resize(had + got);
    if (got < want) break;
  }
  if (std::ferror(input.get()) != 0) fail(TextId::kReadFailed, asName(name));
  return Song::fromBytes(name, std::move(bytes));
}

}  // namespace tonex
