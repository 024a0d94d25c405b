// Whole songs rendered: the worked example to the byte, and small songs whose every event is
// listed, one behaviour each.
#include "player/smf_renderer.h"

#include <gtest/gtest.h>

#include "player/playback_fixture.h"
#include "support/fixture.h"

namespace tonex::fixture {
namespace {

using Listing = std::vector<std::string>;

std::vector<std::uint8_t> hexBytes(const std::string& text) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// The worked example: a 3/4 song whose note repeats while it sounds, rests written as notes without
// a gate or velocity, a tempo doubled at the second measure and a muted second track.
SongPlan workedExample() {
  SongPlan song;
  song.title = "DEMO";
  song.numerator = 3;
  song.denominator = 4;
  song.key = 0x19;
  TrackPlan piano;
  piano.comment = "Piano";
  piano.events = {{0x3C, 0x18, 0x30, 0x64},
                  {0x3C, 0x18, 0x0A, 0x5A},
                  {0x3E, 0x30, 0x00, 0x64},
                  {0x40, 0x00, 0x18, 0x64},
                  {0x43, 0x30, 0x18, 0x00},
                  kMeasureEnd,
                  {0xE7, 0x00, 0x80, 0x00},
                  {0x3C, 0x90, 0x96, 0x64},
                  kMeasureEnd,
                  kEnd};
  TrackPlan muted;
  muted.mode = 1;
  muted.events = {{0x3C, 0x30, 0x30, 0x64}, kEnd};
  song.tracks = {piano, muted};
  return song;
}

TEST(SmfRenderer, WorkedExampleToTheByte) {
  // The time signature at the start is the header's 3/4; the measures agree with it, so no other.
  std::vector<std::uint8_t> expected = hexBytes(
      "4D 54 68 64 00 00 00 06 00 01 00 02 00 30"
      "4D 54 72 6B 00 00 00 2A"
      "00 FF 03 04 44 45 4D 4F  00 FF 58 04 03 02 18 08  00 FF 59 02 FF 01"
      "00 FF 51 03 07 A1 20  81 10 FF 51 03 03 D0 90  81 16 FF 2F 00"
      "4D 54 72 6B 00 00 00 21"
      "00 FF 03 05 50 69 61 6E 6F  00 90 3C 64  22 3C 00  3E 40 64  18 40 00  18 3C 64  81 16 3C 00"
      "00 FF 2F 00");
  auto rendered = smf::renderSmf(workedExample().bytes(), "SONG.RCP", {});
  ASSERT_TRUE(rendered);
  EXPECT_EQ(*rendered, expected);
}

TEST(SmfRenderer, WorkedExampleThroughTheProgram) {
  // The song as the program takes it: 18 tracks, the ones after the muted track empty. The MIDI file
  // of the converted song is that of the example.
  SongPlan song = workedExample();
  song.tracks.resize(18);
  for (std::size_t t = 2; t < 18; ++t) song.tracks[t].events = {kEnd};
  Workspace workspace;
  workspace.write("SONG.RCP", song.bytes());
  RunResult run = workspace.run({"--smf", "/E", "SONG", "OUT"});
  EXPECT_EQ(run.status, 0);
  auto expected = smf::renderSmf(workedExample().bytes(), "SONG.RCP", {});
  ASSERT_TRUE(expected);
  EXPECT_EQ(workspace.read("OUT.MID"), asString(*expected));
}

TEST(SmfRenderer, WorkedExampleIn44ShowsMeasureChange) {
  // The same song with a 4/4 header: its 3/4 measures get their signature at the start.
  SongPlan song = workedExample();
  song.numerator = 4;
  SmfListing listing = renderedListing(song.bytes());
  ASSERT_TRUE(listing.valid);
  EXPECT_EQ(listing.tracks[0],
            (Listing{"0: FF 03 44 45 4D 4F", "0: FF 58 04 02 18 08", "0: FF 59 FF 01", "0: FF 51 07 A1 20",
                     "0: FF 58 03 02 18 08", "144: FF 51 03 D0 90", "294: FF 2F"}));
}

TEST(SmfRenderer, TextsWithoutTheirBlanksAndZeroBytes) {
  // Fields padded with zero bytes or blanks: the title stays even when nothing is left of it; a
  // memo line, track name or comment of nothing but padding is not written, the others keep their
  // order (a memo line as its 28 bytes stand).
  SongPlan song;
  song.title = std::string("\0 \0", 3);
  TrackPlan padded;
  padded.comment = std::string(36, '\0');
  padded.events = {{0xF6, 0, ' ', 0}, {0xF7, 0, 0, ' '}, {0xF6, 0, 0, 'H'}, {0xF7, 0, 'i', 0}, kEnd};
  TrackPlan named;
  named.comment = std::string("\0 Bass", 7) + std::string(29, '\0');
  named.events = {{0x3C, 1, 1, 0x64}, kEnd};
  song.tracks = {padded, named};
  std::vector<std::uint8_t> bytes = song.bytes();
  std::fill_n(bytes.begin() + 0x60, 12 * 28, std::uint8_t{0});  // twelve lines of zero bytes
  std::string line2 = "  Line 2";
  std::copy(line2.begin(), line2.end(), bytes.begin() + 0x60 + 28);
  std::fill_n(bytes.begin() + 0x60 + 3 * 28, 28, std::uint8_t{' '});
  bytes[0x60 + 5 * 28 + 27] = '!';
  SmfListing listing = renderedListing(bytes);
  ASSERT_TRUE(listing.valid);
  ASSERT_EQ(listing.tracks.size(), 3u);
  EXPECT_EQ(listing.tracks[0], (Listing{"0: FF 03", textMeta(0, 1, line2 + std::string(20, '\0')),
                                        textMeta(0, 1, std::string(27, '\0') + "!"), "0: FF 58 04 02 18 08",
                                        "0: FF 59 00 00", "0: FF 51 07 A1 20", "1: FF 2F"}));
  EXPECT_EQ(listing.tracks[1], (Listing{textMeta(0, 1, "Hi"), "0: FF 2F"}));
  EXPECT_EQ(listing.tracks[2], (Listing{textMeta(0, 3, "Bass"), "0: 90 3C 64", "1: 90 3C 00", "1: FF 2F"}));
}

}  // namespace
}  // namespace tonex::fixture
