// Writes the seed corpora of the fuzzers, built with the test fixture builder:
//   make_fuzz_seeds DIRECTORY   writes DIRECTORY/conversion, DIRECTORY/table and DIRECTORY/text.
// The seeds are small songs, setups, tables and part data that reach every stage of a run; the fuzzer
// grows the rest from them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace tonex::fixture;

// Creates missing directories itself, so callers may write in any order, and replaces a seed of
// the same name. A failed open leaves the stream in a failed state, so the one check after the
// write covers both.
void writeSeed(const fs::path& directory, const std::string& name, const std::string& bytes) {
  fs::create_directories(directory);
  std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", (directory / name).c_str());
    std::exit(1);
  }
}

// A song for a setup whose LA parts listen on channels 1..8, rhythm on 10 and PCM on 11..16: program
// changes, pans, a channel change, notes and a same-measure event on a few tracks.
Song richSong(const std::string& setupField) {
  Song song;
  song.title = "FUZZ SEED \x83\x65\x83\x58\x83\x67";  // "テスト" in code page 932
  song.setupField = setupField;
  // Channels are stored from zero, so 9 is channel 10. Tracks 0 to 3 get their own channel below,
  // and the other 14 keep 255.
  for (int index = 0; index < 18; ++index) song.tracks[index].channel = 255;
  Track& la = song.tracks[0];
  la.channel = 0;
  la.memo = "LA PART";
  // Programs 0 and 48 match the P lines of kTables[0]. The same-measure event names measure 0 at
  // offset 44, the first event after a 44-byte track header, and two measure ends separate it from
  // that measure. The last program change already has a bank select (controller 0) in front of it.
  la.events = {programChange(0),    controlChange(10, 20), note(60, 48, 40, 100), measureEnd(),
               programChange(48),   note(62, 48, 40, 90),  measureEnd(),          sameMeasure(0, 44),
               controlChange(0, 2), programChange(5)};
  Track& rhythm = song.tracks[1];
  rhythm.channel = 9;
  // Notes 42 and 49 are the ones that kTables[0] maps under #RHYTHM.
  rhythm.events = {note(42, 24, 10, 100), note(49, 24, 10, 100), measureEnd(),
                   channelChange(11),     programChange(5),      note(36, 24, 10, 100)};
  Track& pcm = song.tracks[2];
  pcm.channel = 10;
  // Program 130 lies above the MIDI range of 0 to 127.
  pcm.events = {programChange(130), controlChange(10, 127), note(64, 96, 90, 80), measureEnd()};
  // Stored channel 20 is channel 21, outside the setup's channels but named by the ip line of
  // kTables[1].
  song.tracks[3].channel = 20;
  song.tracks[3].events = {note(70, 12, 6, 64), programChange(3), measureEnd()};
  return song;
}

std::vector<std::uint8_t> richSetup() {
  SetupImage setup;
  for (int part = 1; part <= 8; ++part) setup.setLaChannel(part, static_cast<std::uint8_t>(part - 1));
  setup.setLaChannel(9, 9);
  for (int part = 1; part <= 6; ++part) setup.setPcmChannel(part, static_cast<std::uint8_t>(9 + part));
  for (int program = 0; program < 128; ++program) {
    // The remainders vary the patches: program 70 gets 2 and 6, and program 48 gets 0 and 48.
    setup.setLaPatch(program, static_cast<std::uint8_t>(program % 4),
                     static_cast<std::uint8_t>(program % 64));
    setup.setPcmPatch(program, static_cast<std::uint8_t>(program % 2), static_cast<std::uint8_t>(program));
  }
  return setup.bytes;
}

// Adjacent literals join, so this holds four tables. writeConversionSeeds picks them by index and
// writeTableSeeds puts the index in the file name, so a new table belongs at the end. Each is read
// as a C string and must not contain a zero byte.
const char* const kTables[] = {
    "IP 1 0:1\nIB 2 3\nCH 3 4\nCM6SEL #LA\nP 0 1\nP 48 2:49\nT B10 30\nCM6SEL #RHYTHM\nN 42 44\nN 49 0\n"
    "CM6SEL #PCM\nP 5 8:34\nT C5 7\n",
    "#DEFINE FAST\n#IFDEF CARD05\nCHSEL 1 16\nP 0 127\n#ENDIF\n#IFDEF FAST\nCHSEL 11\nNOSEL "
    "11\nHELLO\n#ENDIF\n"
    "\tip 21 5 ; initial program\r\nCHSEL 0\nN 60 61\n",
    "CHSEL 17 32\nP 1 :\nP 2 3:\nN 10\nIP 32\n\x1A P 9 9\n",
    "CM6SEL #LA\nT R63 1:2\nT A0 0\nT I1 127:127\nCM6SEL #PCM\nT I127 5\n",
};

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The song's bytes with a timebase of 48, tempo 120 and 4/4 time in its header (the fixture leaves
// them zero), so that --smf can render it.
std::string withTiming(const Song& song) {
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[448] = 48;
  bytes[449] = 120;
  bytes[450] = 4;
  bytes[451] = 4;
  return asText(bytes);
}

void writeConversionSeeds(const fs::path& directory) {
  std::string setup = asText(richSetup());
  std::string song = asText(richSong("S.CM6").bytes());
  std::string plain = asText(richSong("").bytes());
  std::string part =
      asText(partDataBytes({note(60, 48, 40, 100), measureEnd(), programChange(3), measureEnd()}));
  using tonex::fuzz::joinPieces;
  writeSeed(directory, "table-setup-from-header", joinPieces({"/FT", song, setup, kTables[0]}));
  writeSeed(directory, "table-setup-option-card",
            joinPieces({"/FT /TS /C5 /P2 /S", plain, setup, kTables[1]}));
  writeSeed(directory, "cm500-port-two-overwrite",
            joinPieces({"@OVERWRITE /5 /R /FT /TS", plain, setup, kTables[2]}));
  writeSeed(directory, "cm32p-timbres-log-only", joinPieces({"@LOGONLY /6 /P /FT", song, setup, kTables[3]}));
  writeSeed(directory, "not-cm64", joinPieces({"/E", song}));
  writeSeed(directory, "smf-render",
            joinPieces({"--smf /5 /FT", withTiming(richSong("S.CM6")), setup, kTables[0]}));
  writeSeed(directory, "part-data", joinPieces({"/IP /FT /TS", plain, setup, kTables[0], part}));
  Song wide = richSong("S.CM6");  // 36 tracks: the first four again as tracks 33..36
  wide.trackCount = 36;
  wide.tracks.resize(36);
  for (std::size_t index = 0; index < 4; ++index) wide.tracks[32 + index] = wide.tracks[index];
  writeSeed(directory, "thirty-six-tracks",
            joinPieces({"/IP /FT", asText(wide.bytes()), setup, kTables[0], part}));
  Song damaged = richSong("S.CM6");
  damaged.tracks[0].sizeOverride = 0xFFFF;
  damaged.tracks[2].endWithEndOfTrack = false;
  writeSeed(directory, "damaged-tracks", joinPieces({"/FT", asText(damaged.bytes()), setup, kTables[0]}));
}

void writeTableSeeds(const fs::path& directory) {
  int index = 0;
  for (const char* table : kTables) writeSeed(directory, "table-" + std::to_string(index++), table);
  // Adds a byte of value 5 behind the table that has an #IFDEF CARD05 block.
  writeSeed(directory, "card-five", std::string(kTables[1]) + "\x05");
  // The long lines have 304 and 260 characters, both above 255.
  writeSeed(directory, "long-line",
            "CHSEL 1\nP 1 " + std::string(300, '1') + "\n" + std::string(260, 'X') + "\n");
}

void writeTextSeeds(const fs::path& directory) {
  // A mix of file names and table lines. In the fifth text, C and D are written as \x43\x44
  // because a plain C after \x07 would be taken as another hex digit. The last number is 2 to the
  // power of 32, one more than an unsigned 32-bit integer holds.
  const char* const texts[] = {
      "C:\\SONGS\\ABC.RCP",
      "..\\SONGS\\SONG.DAT",
      "SUB/DIR/NAME.TXT.BAK",
      "\x82\xA0\x5C.RCP",
      "AB\x07\x43\x44  ",
      "IP 3 40 ; strings",
      "P 48 2:49",
      "T B10 30",
      "CHSEL 1 16",
      "N 42 4294967296",
  };
  int index = 0;
  for (const char* text : texts) writeSeed(directory, "text-" + std::to_string(index++), text);
}

}  // namespace

// Returns 2 for a wrong argument count; a seed that cannot be written ends the process with 1
// inside writeSeed, and the seeds written before it remain.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  fs::path root = argv[1];
  writeConversionSeeds(root / "conversion");
  writeTableSeeds(root / "table");
  writeTextSeeds(root / "text");
  return 0;
}
