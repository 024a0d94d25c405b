// Writes the songs of the whole-run benchmark (bench/run_bench.sh), built with the test fixture
// builder:  make_bench_songs DIRECTORY
//   WORST.RCP   the worst case: 18 tracks, each on its own channel (1..18), of 10,800 input events;
//               every other event is a program change that BENCH.TBL maps with a bank select, so
//               every second event inserts one; the others are notes, pans, other control changes,
//               measure ends and same-measure events naming measure 1000, which every insertion
//               concerns (the measure count stays below it, and the two measures of
//               the part data still fit the 10-bit number). Each converted track (16,203 events, about
//               64,800 bytes) stays just under the 65,488-byte limit, with room for the part data of
//               BENCH.PRT.
//   WORSTQ.RCP, WORSTH.RCP   the same tracks cut to a quarter and a half of their events.
//   WORSTS.RCP  WORST.RCP with notes in place of its same-measure events, for --smf: a reference to
//               a measure that does not exist leaves a song's timing unknown, and no MIDI file.
//   WORST36.RCP, WORSTS36.RCP   the same with 36 tracks (track count 36), on channels 1..32 and then
//               1..4 again.
//   BENCH.CM6   the setup that the songs name: LA parts on channels 1..8, the rhythm part on 10, PCM
//               parts on 11..16, so pans are corrected and used programs listed there.
//   BENCH.TBL   maps every program with a bank on every channel, and gives every channel an initial
//               bank (IB) and program (IP).
//   BENCH.PRT   two measures of part data for /I.
//   TEMPO.RCP   18 tracks without a channel, each of 128 gradual tempo changes a tick apart inside
//               loops of 255 and 32 passes, timebase 4800 (11,782 bytes): about a million tempo
//               changes a track, and none of them reaches the MIDI file (each is replaced before
//               its first step).
//   MEASURES.RCP  18 tracks without a channel, each of five nested loops of 255 passes around two
//               rests of 1 and 2 ticks, each closing a measure, timebase 4800: about 350,000
//               measures a track, of lengths no time signature counts, so none reaches the MIDI file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace tonex::fixture;

constexpr std::size_t kFullEvents = 10800;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The events between the program changes, in turn: one measure end and one same-measure event in
// every 16, so that the measure count (at most 676) stays below 1000 and every same-measure event ahead of
// it.
Event filler(std::size_t index, bool sameMeasures) {
  switch (index % 16) {
    case 1:
    case 9:
      return controlChange(10, static_cast<std::uint8_t>(index % 128), 6);
    case 3:
      if (!sameMeasures) break;
      return sameMeasure(1000, 44);
    case 5:
      return controlChange(7, 100, 6);
    case 13:
      return controlChange(11, 90, 6);
    case 15:
      return measureEnd();
    default:
      break;
  }
  return note(static_cast<std::uint8_t>(36 + index % 48), 12, 10, 100);
}

Song worstSong(std::size_t events, bool sameMeasures = true, std::size_t tracks = 18) {
  Song song;
  song.title = "TONEX BENCHMARK WORST CASE";
  song.setupField = "BENCH.CM6";
  song.tracks.resize(tracks);
  if (tracks == 36) song.trackCount = 36;
  for (std::size_t index = 0; index < tracks; ++index) {
    Track& track = song.tracks[index];
    track.channel = static_cast<std::uint8_t>(index % 32);
    track.memo = "WORST CASE TRACK " + std::to_string(index + 1);
    track.events.reserve(events);
    track.events.push_back(note(60, 12, 10, 100));  // the channel's first note: IB and IP go in front
    for (std::size_t i = 1; i < events; ++i) {
      track.events.push_back(i % 2 == 1 ? programChange(static_cast<std::uint8_t>((i / 2) % 128))
                                        : filler(i / 2, sameMeasures));
    }
  }
  return song;
}

// The song's bytes with a timebase of `timebase` steps per quarter (48 by default), tempo 120 and
// 4/4 time in its header, which the fixture leaves zero: a MIDI file needs them.
std::string songBytes(const Song& song, int timebase = 48) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[448] = static_cast<std::uint8_t>(timebase & 0xFF);
  bytes[449] = 120;
  bytes[450] = 4;
  bytes[451] = 4;
  bytes[0x1E7] = static_cast<std::uint8_t>(timebase >> 8);
  return asText(bytes);
}

// Timebase 4800, tempo 120: a gradual change takes its first step 200 ticks after it starts.
std::string tempoSong() {
  Song song;
  song.title = "TONEX BENCHMARK TEMPO CHANGES";
  for (Track& track : song.tracks) {
    track.channel = 255;
    track.events = {Event{0xF9, 0, 0, 0}, Event{0xF9, 0, 0, 0}};
    for (int i = 0; i < 128; ++i) {
      track.events.push_back(
          Event{0xE7, 1, static_cast<std::uint8_t>(32 + i % 64), static_cast<std::uint8_t>(1 + i)});
    }
    track.events.push_back(Event{0xF8, 255, 0, 0});
    track.events.push_back(Event{0xF8, 32, 0, 0});
  }
  return songBytes(song, 4800);
}

std::string measuresSong() {
  Song song;
  song.title = "TONEX BENCHMARK MEASURES";
  for (Track& track : song.tracks) {
    track.channel = 255;
    track.events.assign(5, Event{0xF9, 0, 0, 0});
    track.events.insert(track.events.end(),
                        {note(60, 1, 0, 0), measureEnd(), note(60, 2, 0, 0), measureEnd()});
    track.events.insert(track.events.end(), 5, Event{0xF8, 255, 0, 0});
  }
  return songBytes(song, 4800);
}

std::string setup() {
  SetupImage image;
  for (int part = 1; part <= 8; ++part) image.setLaChannel(part, static_cast<std::uint8_t>(part - 1));
  image.setLaChannel(9, 9);
  for (int part = 1; part <= 6; ++part) image.setPcmChannel(part, static_cast<std::uint8_t>(9 + part));
  for (int program = 0; program < 128; ++program) {
    image.setLaPatch(program, static_cast<std::uint8_t>(program % 3),
                     static_cast<std::uint8_t>(program % 64));
    image.setPcmPatch(program, 0, static_cast<std::uint8_t>(program));
  }
  return asText(image.bytes);
}

std::string table() {
  std::string text =
      "; every program of every channel gets a bank; every channel an initial bank and program\r\n";
  for (int channel = 1; channel <= 32; ++channel) {
    text += "IP " + std::to_string(channel) + " 3:" + std::to_string(channel) + "\r\n";
    text += "IB " + std::to_string(channel) + " 2\r\n";
  }
  text += "CHSEL 1 32\r\n";
  for (int program = 0; program < 128; ++program) {
    text += "P " + std::to_string(program) + " " + std::to_string(program % 100) + ":" +
            std::to_string((program + 1) % 128) + "\r\n";
  }
  text += "N 60 61\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_songs DIRECTORY\n");
    return 2;
  }
  fs::path directory = argv[1];
  fs::create_directories(directory);
  writeFile(directory / "WORST.RCP", songBytes(worstSong(kFullEvents)));
  writeFile(directory / "WORSTH.RCP", songBytes(worstSong(kFullEvents / 2)));
  writeFile(directory / "WORSTQ.RCP", songBytes(worstSong(kFullEvents / 4)));
  writeFile(directory / "WORSTS.RCP", songBytes(worstSong(kFullEvents, false)));
  writeFile(directory / "WORST36.RCP", songBytes(worstSong(kFullEvents, true, 36)));
  writeFile(directory / "WORSTS36.RCP", songBytes(worstSong(kFullEvents, false, 36)));
  writeFile(directory / "TEMPO.RCP", tempoSong());
  writeFile(directory / "MEASURES.RCP", measuresSong());
  writeFile(directory / "BENCH.CM6", setup());
  writeFile(directory / "BENCH.TBL", table());
  writeFile(directory / "BENCH.PRT",
            asText(partDataBytes({note(60, 48, 40, 100), measureEnd(), programChange(3), note(62, 48, 40, 90),
                                  measureEnd()})));
  return 0;
}
