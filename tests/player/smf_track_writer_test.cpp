// The bytes of an SMF track: delta times as variable-length numbers, running status, and gaps too
// long for one delta time.
#include "player/smf_track_writer.h"

#include <gtest/gtest.h>

namespace tonex::smf {
namespace {

TEST(SmfTrackWriter, DeltasRunningStatusAndLongGaps) {
  SmfTrackWriter writer;
  writer.channelMessage(0, 0x90, 0x3C, 0x64);
  writer.channelMessage(0x7F, 0x90, 0x3C, 0x00);         // same status: not written again
  writer.channelMessage(0x80 + 0x7F, 0x91, 0x3C, 0x64);  // a delta of 0x80: two bytes
  writer.meta(0x80 + 0x7F, kMetaText, "a");              // a meta breaks the running status
  writer.channelMessage(0x80 + 0x7F, 0x91, 0x3C, 0x00);
  writer.channelMessage(-5, 0x91, 0x3E, 0x00);  // before the last tick: at the last tick
  std::int64_t far = 0xFF + 0x0FFFFFFF + 3;
  writer.channelMessage(far, 0x91, 0x40, 0x00);
  Bytes chunk = writer.finish(far);
  Bytes expected = {
      'M',  'T',  'r',  'k',  0,    0,    0,    39,   0x00, 0x90, 0x3C, 0x64, 0x7F, 0x3C,
      0x00, 0x81, 0x00, 0x91, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x01, 'a',  0x00, 0x91, 0x3C,
      0x00, 0x00, 0x3E, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00,  // 0x0FFFFFFF ticks, an empty text
      0x03, 0x91, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  expected[7] = static_cast<std::uint8_t>(expected.size() - 8);
  EXPECT_EQ(chunk, expected);
}

}  // namespace
}  // namespace tonex::smf
