#include "support/smf_reader.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "player/midi_coding.h"

namespace tonex::fixture {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Two digits, a blank and the closing zero fill the four bytes exactly.
  char buffer[4];
  for (std::uint8_t byte : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", byte);
    out += buffer;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

class Cursor {
 public:
  Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), at_(begin), end_(end) {}
  bool more() const { return at_ < end_; }
  bool ok() const { return ok_; }
  std::uint8_t byte() {
    if (at_ >= end_) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  std::uint8_t peek() const { return at_ < end_ ? bytes_[at_] : 0; }
  std::uint64_t variable() {
    std::optional<std::uint64_t> value = smf::readVariableLength(std::span(bytes_).first(end_), at_, 8);
    if (!value) ok_ = false;
    return value.value_or(0);
  }
  std::vector<std::uint8_t> take(std::uint64_t count) {
    std::vector<std::uint8_t> out;
    for (std::uint64_t i = 0; i < count && ok_; ++i) out.push_back(byte());
    return out;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_;
  std::size_t end_;
  bool ok_ = true;
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  return smf::readBigEndian(bytes, at, static_cast<std::size_t>(count));
}

bool readTrack(Cursor& cursor, std::vector<std::string>& events) {
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  bool ended = false;
  while (cursor.more() && cursor.ok()) {
    if (ended) return false;  // nothing may follow the end of track
    tick += cursor.variable();
    std::vector<std::uint8_t> event;
    std::uint8_t status = cursor.peek();
    if (status == smf::kMeta) {
      cursor.byte();
      std::uint8_t type = cursor.byte();
      std::vector<std::uint8_t> data = cursor.take(cursor.variable());
      event = {smf::kMeta, type};
      event.insert(event.end(), data.begin(), data.end());
      running = 0;
      ended = type == smf::kMetaEndOfTrack;
    } else if (status == smf::kExclusiveStart) {
      cursor.byte();
      std::vector<std::uint8_t> data = cursor.take(cursor.variable());
      event = {smf::kExclusiveStart};
      event.insert(event.end(), data.begin(), data.end());
      running = 0;
    } else {
      if ((status & smf::kStatusBit) != 0) {
        running = cursor.byte();
      } else if (running == 0) {
        return false;
      }
      event = {running};
      for (std::size_t i = 0; i < smf::dataBytesOf(running); ++i) event.push_back(cursor.byte());
    }
    events.push_back(std::to_string(tick) + ": " + hex(event));
  }
  return ended && cursor.ok();
}

}  // namespace

SmfListing readSmf(const std::vector<std::uint8_t>& file) {
  SmfListing listing;
  if (file.size() < 14 || bigEndian(file, 0, 4) != 0x4D546864 || bigEndian(file, 4, 4) != 6) return listing;
  listing.format = static_cast<int>(bigEndian(file, 8, 2));
  std::uint32_t count = bigEndian(file, 10, 2);
  listing.division = static_cast<int>(bigEndian(file, 12, 2));
  std::size_t at = 14;
  bool ok = true;
  for (std::uint32_t t = 0; t < count && ok; ++t) {
    if (file.size() - at < 8 || bigEndian(file, at, 4) != 0x4D54726B) return listing;
    std::size_t size = bigEndian(file, at + 4, 4);
    // Compares with the bytes left, which cannot wrap, before the Cursor gets its end.
    if (file.size() - at - 8 < size) return listing;
    Cursor cursor(file, at + 8, at + 8 + size);
    listing.tracks.emplace_back();
    ok = readTrack(cursor, listing.tracks.back());
    at += 8 + size;
  }
  // Bytes left over after the last track also make the file invalid.
  listing.valid = ok && at == file.size();
  return listing;
}

SmfListing readSmf(const std::string& file) {
  return readSmf(std::vector<std::uint8_t>(file.begin(), file.end()));
}

std::string textMeta(std::int64_t tick, int type, const std::string& text) {
  std::vector<std::uint8_t> bytes(2 + text.size());
  bytes[0] = smf::kMeta;
  bytes[1] = static_cast<std::uint8_t>(type);
  std::copy(text.begin(), text.end(), bytes.begin() + 2);
  return std::to_string(tick) + ": " + hex(bytes);
}

}  // namespace tonex::fixture
