#include "support/fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tonex::fixture {

namespace {

constexpr std::size_t kHeaderSize = 1414;
constexpr std::size_t kTrackHeaderSize = 44;
constexpr std::size_t kSetupSize = 22601;
// 30 characters and the closing NUL, which the copy into the header leaves out.
constexpr char kSignature[] = "RCM-PC98V2.0(C)COME ON MUSIC\r\n";

// Low byte first, as the size fields want it. Both bytes must already exist in `bytes`.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Event note(std::uint8_t number, std::uint8_t step, std::uint8_t gate, std::uint8_t velocity) {
  return {number, step, gate, velocity};
}
// These helpers take the step last, but it is the second byte of the event.
Event programChange(std::uint8_t program, std::uint8_t step) { return {0xEC, step, program, 0}; }
Event controlChange(std::uint8_t controller, std::uint8_t value, std::uint8_t step) {
  return {0xEB, step, controller, value};
}
Event channelChange(std::uint8_t channel, std::uint8_t step) { return {0xE6, step, channel, 0}; }
Event measureEnd() { return {0xFD, 0, 0, 0}; }
Event sameMeasure(int measure, int position) {
  // Positions are multiples of 4, so their two low bits are free to carry bits 8 and 9 of the
  // measure. Measure 258 (0x102) at position 300 (0x12C) gives the word 0x12D and the bytes FC 02
  // 2D 01.
  auto word = static_cast<std::uint16_t>((position & 0xFFFC) | ((measure >> 8) & 3));
  return {0xFC, static_cast<std::uint8_t>(measure & 0xFF), static_cast<std::uint8_t>(word & 0xFF),
          static_cast<std::uint8_t>(word >> 8)};
}
Event endOfTrack() { return {0xFE, 0xFE, 0xFE, 0xFE}; }

std::vector<std::uint8_t> eventBytes(const std::vector<Event>& events) {
  std::vector<std::uint8_t> bytes;
  for (const Event& e : events) bytes.insert(bytes.end(), {e.command, e.step, e.gate, e.velocity});
  return bytes;
}

std::vector<std::uint8_t> trackBytes(const Track& track) {
  std::vector<std::uint8_t> events = track.raw;
  if (events.empty()) {
    events = eventBytes(track.events);
    if (track.endWithEndOfTrack) events.insert(events.end(), {0xFE, 0xFE, 0xFE, 0xFE});
  }
  // Made at its full size and filled in place: inserting behind the header makes GCC 12 at -O3 warn
  // falsely about the bounds of the copy.
  std::vector<std::uint8_t> bytes(kTrackHeaderSize + events.size(), 0);
  putWord(bytes, 0,
          track.sizeOverride ? *track.sizeOverride
                             : static_cast<std::uint16_t>(kTrackHeaderSize + events.size()));
  bytes[4] = track.channel;
  std::memcpy(bytes.data() + 8, track.memo.data(), std::min<std::size_t>(track.memo.size(), 36));
  std::copy(events.begin(), events.end(), bytes.begin() + kTrackHeaderSize);
  return bytes;
}

std::vector<std::uint8_t> Song::bytes() const {
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), kSignature, 30);
  std::memset(out.data() + 32, ' ', 64);
  std::memcpy(out.data() + 32, title.data(), std::min<std::size_t>(title.size(), 64));
  std::memcpy(out.data() + 454, setupField.data(), std::min<std::size_t>(setupField.size(), 12));
  out[0x1E6] = trackCount;
  for (const Track& track : tracks) {
    std::vector<std::uint8_t> t = trackBytes(track);
    out.insert(out.end(), t.begin(), t.end());
  }
  out.insert(out.end(), trailing.begin(), trailing.end());
  return out;
}

// Tracks count from 1, so track 1 is at 1414. The walk adds up the stored sizes, so a size
// override on one track also moves the result for the tracks after it.
std::size_t trackOffset(const std::vector<std::uint8_t>& song, int number) {
  std::size_t offset = kHeaderSize;
  for (int t = 1; t < number; ++t) offset += static_cast<std::size_t>(song[offset] | (song[offset + 1] << 8));
  return offset;
}

SetupImage::SetupImage() : bytes(kSetupSize, 0) {
  set(0, "COME ON MUSIC");
  set(0x10, "R CM-64");
  for (int part = 1; part <= 9; ++part) setLaChannel(part, 16);
  for (int part = 1; part <= 6; ++part) setPcmChannel(part, 16);
}
void SetupImage::setLaChannel(int part, std::uint8_t value) {
  set(141 + static_cast<std::size_t>(part - 1), value);
}
void SetupImage::setPcmChannel(int part, std::uint8_t value) {
  set(22588 + static_cast<std::size_t>(part - 1), value);
}
void SetupImage::setLaPatch(int program, std::uint8_t group, std::uint8_t number) {
  set(2612 + 8 * static_cast<std::size_t>(program), group);
  set(2612 + 8 * static_cast<std::size_t>(program) + 1, number);
}
void SetupImage::setPcmPatch(int program, std::uint8_t media, std::uint8_t number) {
  set(20146 + 19 * static_cast<std::size_t>(program), media);
  set(20146 + 19 * static_cast<std::size_t>(program) + 1, number);
}
void SetupImage::set(std::size_t offset, std::uint8_t value) { bytes.at(offset) = value; }
void SetupImage::set(std::size_t offset, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) set(offset + i, static_cast<std::uint8_t>(text[i]));
}

std::vector<std::uint8_t> partDataBytes(const std::vector<Event>& events) {
  std::vector<std::uint8_t> out = {'E', 'M', 'B', 'D', 'A', 0, 0, 0};
  std::vector<std::uint8_t> data = eventBytes(events);
  // The size covers the events without these 8 bytes and goes over the last two zeros: three
  // events give 0C 00.
  putWord(out, 6, static_cast<std::uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Expects bare line feeds: a "\r\n" already in the text would become "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Gives bytes the type that Workspace::read returns, so the two can be compared directly, NULs
// included.
std::string asString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string faultLine(const std::string& song, const std::string& shown) {
  std::string line;
  for (char c : shown) {
    if (c != '\n') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return "tonex: " + (song.empty() ? "" : song + ": ") + line + "\n";
}

}  // namespace tonex::fixture
