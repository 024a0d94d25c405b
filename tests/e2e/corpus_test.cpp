// Real songs: without a table the conversion changes nothing but the setup field (for the CM-300),
// the end-of-track events and what follows track 18. Skipped when the songs are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::RunResult;
using fixture::Workspace;

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What an unchanged conversion gives: each track's whole events up to its end of track, then the
// four bytes FE FE FE FE, with the size to match; nothing after track 18.
std::string unchangedConversion(const std::string& song, bool clearSetupField) {
  std::string out = song.substr(0, 1414);
  if (clearSetupField) out.replace(454, 12, std::string(12, '\0'));
  std::size_t offset = 1414;
  for (int t = 1; t <= 18; ++t) {
    auto size = static_cast<std::size_t>(static_cast<unsigned char>(song[offset]) |
                                         (static_cast<unsigned char>(song[offset + 1]) << 8));
    std::string events;
    for (std::size_t e = offset + 44; e + 4 <= offset + size; e += 4) {
      auto command = static_cast<unsigned char>(song[e]);
      if (command == 0xFE || command == 0xFF) break;
      events += song.substr(e, 4);
    }
    events += "\xFE\xFE\xFE\xFE";
    std::string header = song.substr(offset, 44);
    std::size_t newSize = 44 + events.size();
    header[0] = static_cast<char>(newSize & 0xFF);
    header[1] = static_cast<char>(newSize >> 8);
    out += header + events;
    offset += size;
  }
  return out;
}

TEST(Corpus, SongsPassUnchangedWithoutATable) {
  const fs::path corpus = TONEX_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int songs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".RCP") continue;
    ++songs;
    std::string song = readFile(entry.path());
    for (bool notForCm64 : {true, false}) {
      SCOPED_TRACE(entry.path().filename().string() + (notForCm64 ? " /E" : " default setup"));
      Workspace ws;
      ws.writeProgramFile("TONEX.CM6", e2e::partSetup().bytes);
      ws.write("SONG.RCP", song);
      std::vector<std::string> args = {"SONG", "OUT"};
      if (notForCm64) args.insert(args.begin(), "/E");
      RunResult result = ws.run(args);
      ASSERT_EQ(result.status, 0) << result.out;
      // The summary names the song's own setup and title; the stages follow it.
      EXPECT_TRUE(result.out.starts_with(asLine(texts::kSummaryBanner))) << result.out;
      EXPECT_TRUE(result.out.ends_with(e2e::finishedConsole(""))) << result.out;
      EXPECT_EQ(ws.read("OUT.RCP"), unchangedConversion(song, !notForCm64));
      std::string log = ws.read("OUT.LOG");
      std::size_t sections = 0;
      for (std::size_t at = log.find("==== Truck No."); at != std::string::npos;
           at = log.find("==== Truck No.", at + 1)) {
        ++sections;
      }
      EXPECT_EQ(sections, 18u);
    }
  }
  EXPECT_GT(songs, 0);
}

}  // namespace
}  // namespace tonex
