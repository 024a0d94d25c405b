// A small Standard MIDI File reader for tests: every event of every track as "tick: bytes" in hex,
// with running status written out, so expected performances read like a listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonex::fixture {

struct SmfListing {
  bool valid = false;  // header and chunks well formed, every track ends with its end-of-track
  int format = -1;
  int division = 0;
  // Per track, per event: "144: 90 3C 64"; metas as "FF tt data", SysEx as "F0 data F7".
  std::vector<std::vector<std::string>> tracks;
};

SmfListing readSmf(const std::vector<std::uint8_t>& file);
SmfListing readSmf(const std::string& file);

// "0: FF 03 " followed by the text's bytes in hex, for writing expected texts readably.
std::string textMeta(std::int64_t tick, int type, const std::string& text);

}  // namespace tonex::fixture
