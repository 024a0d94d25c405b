// Real songs rendered with --smf: a well-formed file in which every note that starts also ends.
// Skipped when the songs are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/smf_reader.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

// Notes still sounding at the end of a track: note-ons ("9n kk vv", vv > 0) less note-offs.
int soundingAtEnd(const std::vector<std::string>& events) {
  std::map<std::string, int> sounding;
  for (const std::string& event : events) {
    std::string bytes = event.substr(event.find(':') + 2);
    if (bytes.size() != 8 || bytes[0] != '9') continue;
    sounding[bytes.substr(0, 5)] += bytes.substr(6) == "00" ? -1 : 1;
  }
  int count = 0;
  for (const auto& [note, level] : sounding) count += level > 0 ? level : 0;
  return count;
}

TEST(SmfCorpus, RealSongsRenderWithEveryNoteEnded) {
  const fs::path corpus = TONEX_CORPUS_DIR;
  if (!fs::exists(corpus / "GSLAM.RCP")) GTEST_SKIP() << "no corpus at " << corpus;
  for (const char* name : {"GSLAM", "YUNO35PR"}) {
    SCOPED_TRACE(name);
    std::ifstream file(corpus / (std::string(name) + ".RCP"), std::ios::binary);
    std::vector<std::uint8_t> song((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fixture::Workspace workspace;
    workspace.write("SONG.RCP", song);
    EXPECT_EQ(workspace.run({"--smf", "/E", "SONG", "OUT"}).status, 0);
    fixture::SmfListing listing = fixture::readSmf(workspace.read("OUT.MID"));
    ASSERT_TRUE(listing.valid);
    EXPECT_EQ(listing.division, song[0x1C0] | (song[0x1E7] << 8));
    ASSERT_GT(listing.tracks.size(), 10u);
    for (const auto& track : listing.tracks) EXPECT_EQ(soundingAtEnd(track), 0);
  }
}

}  // namespace
}  // namespace tonex
