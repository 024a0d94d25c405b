// The test fixture builder: RCP songs, CM6 setup images, table text and part data made in the test
// itself, a scratch workspace, and a runner for the real program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonex::fixture {

struct Event {
  std::uint8_t command = 0;
  std::uint8_t step = 0;
  std::uint8_t gate = 0;
  std::uint8_t velocity = 0;
};

Event note(std::uint8_t number, std::uint8_t step, std::uint8_t gate, std::uint8_t velocity);
Event programChange(std::uint8_t program, std::uint8_t step = 0);
Event controlChange(std::uint8_t controller, std::uint8_t value, std::uint8_t step = 0);
Event channelChange(std::uint8_t channel, std::uint8_t step = 0);
Event measureEnd();
// A same-measure event: 10-bit measure number, position word (a multiple of 4) of the measure it names.
Event sameMeasure(int measure, int position);
Event endOfTrack();

struct Track {
  std::uint8_t channel = 0;  // the header's channel byte: 0..31, or 255 for off
  std::string memo;          // up to 36 bytes; zero padded
  std::vector<Event> events;
  bool endWithEndOfTrack = true;              // append FE FE FE FE after `events`
  std::vector<std::uint8_t> raw;              // if not empty: the exact event bytes (events is then ignored)
  std::optional<std::uint16_t> sizeOverride;  // a size field other than the real one
};

struct Song {
  std::string title;       // up to 64 bytes; blank padded as a sequencer writes it
  std::string setupField;  // the 12-byte setup file name field, zero padded
  std::vector<Track> tracks = std::vector<Track>(18);  // 36 for a 36-track song (trackCount 36)
  std::uint8_t trackCount = 0;         // the header's track count byte (0x1E6): 0 as older sequencers write
  std::vector<std::uint8_t> trailing;  // bytes after the last track
  std::vector<std::uint8_t> bytes() const;
};

// Offset in a song's bytes where track `number` (1..36) starts.
std::size_t trackOffset(const std::vector<std::uint8_t>& song, int number);
// The header and events of a track as written.
std::vector<std::uint8_t> trackBytes(const Track& track);
// Four bytes of each event, back to back.
std::vector<std::uint8_t> eventBytes(const std::vector<Event>& events);

// A CM6 setup file (22601 bytes) with the signature of one made on a CM-64. By default every part
// listens on channel value 16: nothing.
struct SetupImage {
  SetupImage();
  std::vector<std::uint8_t> bytes;
  void setLaChannel(int part, std::uint8_t value);   // part 1..8; 9 is the rhythm part
  void setPcmChannel(int part, std::uint8_t value);  // part 1..6
  void setLaPatch(int program, std::uint8_t group, std::uint8_t number);
  void setPcmPatch(int program, std::uint8_t media, std::uint8_t number);
  void set(std::size_t offset, std::uint8_t value);
  void set(std::size_t offset, std::string_view bytes);
};

// A part data file: "EMBDA", one unread byte, the length word, then the event bytes.
std::vector<std::uint8_t> partDataBytes(const std::vector<Event>& events);

struct RunResult {
  int status = -1;  // exit status; 128 + signal number when a signal ended the program
  std::string out;  // standard output bytes
  std::string err;  // standard error bytes
};

// A fresh temporary directory, removed with everything in it when the Workspace goes away. The
// program runs from a private copy in <workspace>/prog/ with the workspace as current directory.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& path() const { return root_; }
  void write(const std::string& relativeName, const std::vector<std::uint8_t>& bytes) const;
  void write(const std::string& relativeName, const std::string& bytes) const;
  std::string read(const std::string& relativeName) const;
  bool exists(const std::string& relativeName) const;
  // A file next to the program, such as TONEX.CM6.
  void writeProgramFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::filesystem::path programPath() const { return root_ / "prog" / "tonex"; }

  // Runs the program with `args`; standard input holds `input`, then ends. The locale variables
  // (LANGUAGE, LANG and the LC_ ones) are removed, so the program runs under the C locale and shows
  // its original texts as their code page 932 bytes, and then every "NAME=value" of `environment` is set.
  RunResult run(const std::vector<std::string>& args, const std::string& input = "",
                const std::vector<std::string>& environment = {}) const;
  // The same, started through `launcher` (a program given by its full path and its arguments, such
  // as setpriv or prlimit), which is handed the program's path and `args`.
  RunResult runThrough(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                       const std::string& input = "", const std::vector<std::string>& environment = {}) const;
  // The same with standard input, output and error on a pseudo-terminal (output post-processing off,
  // so line ends come through as written); `out` holds everything written to it, `err` stays empty.
  // Nothing is typed: the run must ask no question.
  RunResult runOnTerminal(const std::vector<std::string>& args,
                          const std::vector<std::string>& environment) const;

 private:
  std::filesystem::path root_;
};

// UTF-8 text as code page 932 bytes, for writing expected console and LOG texts readably.
std::string sjis(std::string_view utf8);
// Code page 932 bytes as UTF-8; empty when they do not convert cleanly.
std::string utf8FromSjis(std::string_view cp932);
// The text with every "\n" written as CR LF, as the LOG writes its line ends.
std::string crlf(const std::string& text);
// Bytes of a vector as a string, for comparing with Workspace::read.
std::string asString(const std::vector<std::uint8_t>& bytes);

}  // namespace tonex::fixture
