// Writes the bundled example: a small song made for a CM-64 setup (DEMO.RCP), the setup it names
// (DEMO.CM6), a conversion table for it (DEMO.TBL) and part data to embed in front of it (DEMO.PRT);
// and the default setup that the program reads for a song that names none (TONEX.CM6).
// Run as: make_example [directory [data directory]], by default "examples" and "data". Stands alone:
// it knows the file layouts by their offsets.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Event {
  std::uint8_t command, step, gate, velocity;
};

// Song header (1414 bytes) and track header (44 bytes) offsets.
constexpr std::size_t kHeaderSize = 1414;
constexpr std::size_t kTitle = 32;      // 64 bytes of text
constexpr std::size_t kTimebase = 448;  // steps per quarter note
constexpr std::size_t kTempo = 449;
constexpr std::size_t kBeatNumerator = 450;
constexpr std::size_t kBeatDenominator = 451;
constexpr std::size_t kSetupName = 454;  // 12 bytes: the CM6 file of the song
constexpr std::size_t kTrackHeaderSize = 44;
constexpr std::size_t kTrackNumber = 2;
constexpr std::size_t kTrackChannel = 4;  // 0..31 = channel 1..32, 255 = off
constexpr std::size_t kTrackMemo = 8;     // 36 bytes of text

// CM6 setup offsets.
constexpr std::size_t kSetupSize = 22601;
constexpr std::size_t kLaMasterTune = 128, kLaReverbMode = 129, kLaReverbTime = 130, kLaReverbLevel = 131;
constexpr std::size_t kLaPartialReserve = 132, kLaMidiChannel = 141, kLaMasterVolume = 150,
                      kLaPartProgram = 151;
constexpr std::size_t kLaPatchTemp = 160;       // 9 x 16
constexpr std::size_t kRhythmSetup = 304;       // 85 x 4, notes 24..108
constexpr std::size_t kLaTimbreTemp = 644;      // 8 x 246, name first
constexpr std::size_t kLaPatchMemory = 2612;    // 128 x 8
constexpr std::size_t kPcmPatchTemp = 20020;    // 6 x 21
constexpr std::size_t kPcmPatchMemory = 20146;  // 128 x 19
constexpr std::size_t kPcmMasterTune = 22578, kPcmReverbMode = 22579, kPcmReverbTime = 22580;
constexpr std::size_t kPcmReverbLevel = 22581, kPcmPartialReserve = 22582, kPcmMidiChannel = 22588;
constexpr std::size_t kPcmMasterVolume = 22594, kPcmPartProgram = 22595;

Event note(int number, int step, int gate, int velocity) {
  return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(gate),
          static_cast<std::uint8_t>(velocity)};
}
Event program(int number) { return {0xEC, 0, static_cast<std::uint8_t>(number), 0}; }
Event control(int controller, int value) {
  return {0xEB, 0, static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value)};
}
Event measureEnd() { return {0xFD, 0, 0, 0}; }
// Plays measure `measure` (counted from 0) again; `position` is where it starts, counted from the
// track header's first byte.
Event sameMeasure(int measure, int position) {
  int word = (position & 0xFFFC) | ((measure >> 8) & 3);
  return {0xFC, static_cast<std::uint8_t>(measure & 0xFF), static_cast<std::uint8_t>(word & 0xFF),
          static_cast<std::uint8_t>(word >> 8)};
}

void putText(Bytes& bytes, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes[offset + i] = static_cast<std::uint8_t>(text[i]);
}

Bytes track(int number, int channel, const std::string& memo, const std::vector<Event>& events) {
  Bytes bytes(kTrackHeaderSize, 0);
  putText(bytes, kTrackMemo, std::string(36, ' '));
  putText(bytes, kTrackMemo, memo);
  bytes[kTrackNumber] = static_cast<std::uint8_t>(number);
  bytes[kTrackChannel] = static_cast<std::uint8_t>(channel == 0 ? 255 : channel - 1);
  for (const Event& e : events) bytes.insert(bytes.end(), {e.command, e.step, e.gate, e.velocity});
  bytes.insert(bytes.end(), {0xFE, 0xFE, 0xFE, 0xFE});
  bytes[0] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
  return bytes;
}

// A measure of four quarter notes (48 steps each).
std::vector<Event> quarters(int a, int b, int c, int d, int velocity) {
  return {note(a, 48, 44, velocity), note(b, 48, 44, velocity), note(c, 48, 44, velocity),
          note(d, 48, 44, velocity), measureEnd()};
}

Bytes song() {
  Bytes bytes(kHeaderSize, 0);
  putText(bytes, 0, "RCM-PC98V2.0(C)COME ON MUSIC\r\n");
  putText(bytes, kTitle, std::string(64, ' '));
  putText(bytes, kTitle, "TONEX DEMO \x83\x66\x83\x82\x8B\xC8");  // "デモ曲" in code page 932
  bytes[kTimebase] = 48, bytes[kTempo] = 120, bytes[kBeatNumerator] = 4, bytes[kBeatDenominator] = 4;
  putText(bytes, kSetupName, "DEMO.CM6");
  std::vector<std::vector<Event>> events(18);
  // Piano (LA part 1, channel 2): two measures, then measure 0 again through a same-measure event.
  events[0] = {program(0), control(10, 30)};
  for (const Event& e : quarters(60, 64, 67, 72, 100)) events[0].push_back(e);
  for (const Event& e : quarters(62, 65, 69, 74, 100)) events[0].push_back(e);
  events[0].push_back(sameMeasure(0, static_cast<int>(kTrackHeaderSize)));
  // Strings (LA part 2, channel 3), Lead (LA part 3, channel 4), drums (rhythm, channel 10) and a
  // PCM bass (PCM part 1, channel 11).
  events[1] = {program(48), note(48, 192, 180, 70), measureEnd(), note(50, 192, 180, 70), measureEnd()};
  events[2] = {program(40), control(10, 90), note(72, 96, 90, 110), note(76, 96, 90, 110), measureEnd()};
  events[3] = quarters(36, 42, 38, 42, 120);
  events[3].push_back(note(49, 0, 40, 100));  // a crash cymbal that the table silences
  events[4] = {program(5), control(10, 100), note(36, 96, 90, 100), note(43, 96, 90, 100), measureEnd()};
  const int channels[18] = {2, 3, 4, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const char* memos[18] = {"Piano", "Strings", "Lead", "Drums", "PCM Bass"};
  for (int t = 0; t < 18; ++t) {
    Bytes data = track(t + 1, channels[t], memos[t] != nullptr ? memos[t] : "", events[t]);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  return bytes;
}

// Program p plays timbre p % 64 of group A (64..127: group B).
void putProgramPatches(Bytes& bytes) {
  for (int p = 0; p < 128; ++p) {
    std::size_t patch = kLaPatchMemory + 8 * static_cast<std::size_t>(p);
    bytes[patch] = static_cast<std::uint8_t>(p / 64), bytes[patch + 1] = static_cast<std::uint8_t>(p % 64);
    bytes[patch + 2] = 24, bytes[patch + 3] = 50, bytes[patch + 4] = 12, bytes[patch + 6] = 1;
  }
}

// A CM6 file with nothing set: its signature (the maker, "R " and the module it was made on, a
// CM-64), every other byte zero.
Bytes emptySetup() {
  Bytes bytes(kSetupSize, 0);
  putText(bytes, 0, "COME ON MUSIC");
  putText(bytes, 0x10, "R CM-64");
  return bytes;
}

// Each key's rhythm sound, as pairs of note and sound number.
void putKitKeys(Bytes& bytes, std::span<const int[2]> kitKeys) {
  for (const auto& [note, sound] : kitKeys) {
    bytes[kRhythmSetup + 4 * static_cast<std::size_t>(note - 24)] = static_cast<std::uint8_t>(64 + sound);
  }
}

// LA parts 1..8 on channels 2..9, the rhythm part on 10, PCM parts 1..6 on 11..16.
Bytes setup() {
  Bytes bytes = emptySetup();
  bytes[kLaMasterTune] = 64, bytes[kLaReverbMode] = 1, bytes[kLaReverbTime] = 4, bytes[kLaReverbLevel] = 3;
  bytes[kLaMasterVolume] = 100;
  const char* timbres[8] = {"Acou Piano", "Str Sect1", "Saw Lead", "Fretless",
                            "Brass 1",    "Flute",     "Vibe",     "Organ 1"};
  for (int part = 0; part < 9; ++part) {
    bytes[kLaPartialReserve + part] = 3;
    bytes[kLaMidiChannel + part] = static_cast<std::uint8_t>(part + 1);
    std::size_t patch = kLaPatchTemp + 16 * static_cast<std::size_t>(part);
    bytes[patch] = static_cast<std::uint8_t>(part == 8 ? 3 : 0);          // group A (rhythm: R)
    bytes[patch + 1] = static_cast<std::uint8_t>(part * 8);               // timbre number
    bytes[patch + 2] = 24, bytes[patch + 3] = 50, bytes[patch + 4] = 12;  // no key shift, no detune
    bytes[patch + 6] = 1, bytes[patch + 8] = 100, bytes[patch + 9] = 7;   // reverb on, level, centre
    if (part < 8) {
      bytes[kLaPartProgram + part] = static_cast<std::uint8_t>(part * 8);
      putText(bytes, kLaTimbreTemp + 246 * static_cast<std::size_t>(part), timbres[part]);
    }
  }
  for (int key = 0; key < 85; ++key) {  // notes 24..108: rhythm sounds, centred, with reverb
    std::size_t entry = kRhythmSetup + 4 * static_cast<std::size_t>(key);
    bytes[entry] = static_cast<std::uint8_t>(64 + key % 63), bytes[entry + 1] = 90;
    bytes[entry + 2] = 7, bytes[entry + 3] = 1;
  }
  // The drum kit's usual keys: bass drum, snare, closed and open hi-hat, crash cymbal (rhythm
  // sounds 0, 1, 6, 7 and 8).
  const int kitKeys[5][2] = {{36, 0}, {38, 1}, {42, 6}, {46, 7}, {49, 8}};
  putKitKeys(bytes, kitKeys);
  putProgramPatches(bytes);
  bytes[kLaPatchMemory + 8 * 40] = 1, bytes[kLaPatchMemory + 8 * 40 + 1] = 10;  // program 40: B10
  bytes[kPcmMasterTune] = 64, bytes[kPcmReverbMode] = 0, bytes[kPcmReverbTime] = 2,
  bytes[kPcmReverbLevel] = 4;
  bytes[kPcmMasterVolume] = 100;
  for (int part = 0; part < 6; ++part) {
    bytes[kPcmPartialReserve + part] = 5;
    bytes[kPcmMidiChannel + part] = static_cast<std::uint8_t>(10 + part);
    bytes[kPcmPartProgram + part] = static_cast<std::uint8_t>(part);
    std::size_t patch = kPcmPatchTemp + 21 * static_cast<std::size_t>(part);
    bytes[patch + 1] = static_cast<std::uint8_t>(part), bytes[patch + 2] = 12, bytes[patch + 3] = 50;
    bytes[patch + 19] = 64, bytes[patch + 20] = 100;
  }
  for (int p = 0; p < 128; ++p) {  // program p plays internal tone p
    std::size_t patch = kPcmPatchMemory + 19 * static_cast<std::size_t>(p);
    bytes[patch + 1] = static_cast<std::uint8_t>(p), bytes[patch + 2] = 12, bytes[patch + 3] = 50;
    bytes[patch + 10] = 64, bytes[patch + 11] = 64;
  }
  return bytes;
}

// The default setup, TONEX.CM6: a CM-64 as it starts up, with nothing sent to it. Where each value
// comes from:
// - receive channels: the LA parts 1..8 on channels 2..9 and the rhythm part on 10 are the LA
//   module's power-on assignment; the PCM parts 1..6 on 11..16 the PCM module's, so that the two
//   halves of the CM-64 share no channel;
// - LA patch memory: patch p plays preset timbre p of group A (0..63) and p - 64 of group B
//   (64..127), with no key shift or detune, bender range 12, assign mode 1 and reverb on: the LA
//   module's factory patches;
// - rhythm keys 35..75: the LA module's factory rhythm setup (the General MIDI-like drum keys);
//   every other key of 24..108 is OFF; the level (100), pan (centre) and reverb (on) of each key are
//   not known per key and are the plain values;
// - partial reserve 3 10 6 4 3 0 0 0 6, reverb Room, time 5, level 3, master tune 440.0 Hz and
//   volume 100: the LA module's power-on system area;
// - the parts' current patches and programs are not known: part n plays program n - 1 (the plain
//   identity), its patch and timbre name taken from that program;
// - PCM patch memory: not known here; program p plays internal tone p (the plain identity), with no
//   key shift or detune, bender range 12 and no change to the envelope; the PCM system area (tune
//   440.0 Hz, volume 100, reverb Room 5 3, partial reserve 5 each) mirrors the LA one.
Bytes defaultSetup() {
  Bytes bytes = emptySetup();
  bytes[kLaMasterTune] = 64;  // 440.0 Hz
  bytes[kLaReverbMode] = 0, bytes[kLaReverbTime] = 4, bytes[kLaReverbLevel] = 3;
  bytes[kLaMasterVolume] = 100;
  const int reserve[9] = {3, 10, 6, 4, 3, 0, 0, 0, 6};
  const char* timbres[8] = {"AcouPiano1", "AcouPiano2", "AcouPiano3", "ElecPiano1",
                            "ElecPiano2", "ElecPiano3", "ElecPiano4", "HonkyTonk"};
  for (int part = 0; part < 9; ++part) {
    bytes[kLaPartialReserve + part] = static_cast<std::uint8_t>(reserve[part]);
    bytes[kLaMidiChannel + part] = static_cast<std::uint8_t>(part + 1);  // channels 2..10
    std::size_t patch = kLaPatchTemp + 16 * static_cast<std::size_t>(part);
    bytes[patch] = static_cast<std::uint8_t>(part == 8 ? 3 : 0);          // group A (rhythm: R)
    bytes[patch + 1] = static_cast<std::uint8_t>(part == 8 ? 0 : part);   // timbre of program n - 1
    bytes[patch + 2] = 24, bytes[patch + 3] = 50, bytes[patch + 4] = 12;  // no key shift, no detune
    bytes[patch + 6] = 1, bytes[patch + 8] = 100, bytes[patch + 9] = 7;   // reverb on, level, centre
    if (part < 8) {
      bytes[kLaPartProgram + part] = static_cast<std::uint8_t>(part);
      putText(bytes, kLaTimbreTemp + 246 * static_cast<std::size_t>(part), timbres[part]);
    }
  }
  // Rhythm sounds by number: 0 Acou BD, 1 Acou SD, 2 Acou HiTom, 3 AcouMidTom, 4 AcouLowTom,
  // 5 Elec SD, 6 Clsd HiHat, 7 OpenHiHat1, 8 Crash Cym, 9 Ride Cym, 10 Rim Shot, 11 Hand Clap,
  // 12 Cowbell, 13 Mt HiConga, 14 High Conga, 15 Low Conga, 16 Hi Timbale, 17 LowTimbale,
  // 18 High Bongo, 19 Low Bongo, 20 High Agogo, 21 Low Agogo, 22 Tambourine, 23 Claves, 24 Maracas,
  // 25 SmbaWhis L, 26 SmbaWhis S, 27 Cabasa, 28 Quijada, 29 OpenHiHat2; 63 is OFF.
  const int kitKeys[][2] = {{35, 0},  {36, 0},  {37, 10}, {38, 1},  {39, 11}, {40, 5},  {41, 4},
                            {42, 6},  {43, 4},  {44, 29}, {45, 3},  {46, 7},  {47, 3},  {48, 2},
                            {49, 8},  {50, 2},  {51, 9},  {54, 22}, {56, 12}, {60, 18}, {61, 19},
                            {62, 13}, {63, 14}, {64, 15}, {65, 16}, {66, 17}, {67, 20}, {68, 21},
                            {69, 27}, {70, 24}, {71, 26}, {72, 25}, {73, 28}, {75, 23}};
  for (int key = 0; key < 85; ++key) {  // notes 24..108: OFF, level 100, centre, reverb on
    std::size_t entry = kRhythmSetup + 4 * static_cast<std::size_t>(key);
    bytes[entry] = 127, bytes[entry + 1] = 100, bytes[entry + 2] = 7, bytes[entry + 3] = 1;
  }
  putKitKeys(bytes, kitKeys);
  putProgramPatches(bytes);
  bytes[kPcmMasterTune] = 56;  // 440.0 Hz on the PCM tune scale
  bytes[kPcmReverbMode] = 0, bytes[kPcmReverbTime] = 4, bytes[kPcmReverbLevel] = 3;
  bytes[kPcmMasterVolume] = 100;
  for (int part = 0; part < 6; ++part) {
    bytes[kPcmPartialReserve + part] = 5;
    bytes[kPcmMidiChannel + part] = static_cast<std::uint8_t>(10 + part);  // channels 11..16
    bytes[kPcmPartProgram + part] = static_cast<std::uint8_t>(part);
    std::size_t patch = kPcmPatchTemp + 21 * static_cast<std::size_t>(part);
    bytes[patch + 1] = static_cast<std::uint8_t>(part), bytes[patch + 2] = 12, bytes[patch + 3] = 50;
    bytes[patch + 4] = 12, bytes[patch + 8] = 1, bytes[patch + 10] = 64, bytes[patch + 11] = 64;
    bytes[patch + 19] = 7, bytes[patch + 20] = 100;
  }
  for (int p = 0; p < 128; ++p) {  // program p plays internal tone p
    std::size_t patch = kPcmPatchMemory + 19 * static_cast<std::size_t>(p);
    bytes[patch + 1] = static_cast<std::uint8_t>(p), bytes[patch + 2] = 12, bytes[patch + 3] = 50;
    bytes[patch + 4] = 12, bytes[patch + 8] = 1, bytes[patch + 10] = 64, bytes[patch + 11] = 64;
  }
  return bytes;
}

// Part data: "EMBDA", one unused byte, the length of the events (16-bit word at offset 6), the events.
constexpr std::size_t kPartHeaderSize = 8;
constexpr std::size_t kPartLength = 6;

// A two-measure introduction: a rising arpeggio, then a held chord note.
Bytes partData() {
  std::vector<Event> events = quarters(48, 52, 55, 60, 90);
  events.push_back(note(64, 192, 180, 80));
  events.push_back(measureEnd());
  Bytes bytes(kPartHeaderSize, 0);
  putText(bytes, 0, "EMBDA");
  for (const Event& e : events) bytes.insert(bytes.end(), {e.command, e.step, e.gate, e.velocity});
  std::size_t length = bytes.size() - kPartHeaderSize;
  bytes[kPartLength] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[kPartLength + 1] = static_cast<std::uint8_t>(length >> 8);
  return bytes;
}

const char* const kTable =
    "; TONEX example table: DEMO.RCP for the CM-300\r\n"
    "; The LA parts: program 0 becomes 1, program 48 bank 2 program 49, and every program whose\r\n"
    "; patch plays timbre B10 becomes 30. Channel 2 starts on bank 0 program 1.\r\n"
    "IP 2 0:1\r\n"
    "CM6SEL #LA\r\n"
    "P 0 1\r\n"
    "P 48 2:49\r\n"
    "T B10 30\r\n"
    "; The rhythm part: the closed hi-hat becomes the pedal hi-hat, the crash cymbal is silenced.\r\n"
    "CM6SEL #RHYTHM\r\n"
    "N 42 44\r\n"
    "N 49 0\r\n"
    "; The PCM parts: program 5 becomes bank 8 program 34.\r\n"
    "CM6SEL #PCM\r\n"
    "P 5 8:34\r\n";

bool writeFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "examples";
  std::string dataDirectory = argc > 2 ? argv[2] : "data";
  Bytes demoSong = song();
  Bytes demoSetup = setup();
  Bytes demoPart = partData();
  std::string table = kTable;
  bool ok = writeFile(directory + "/DEMO.RCP", demoSong.data(), demoSong.size()) &&
            writeFile(directory + "/DEMO.CM6", demoSetup.data(), demoSetup.size()) &&
            writeFile(directory + "/DEMO.TBL", table.data(), table.size()) &&
            writeFile(directory + "/DEMO.PRT", demoPart.data(), demoPart.size());
  Bytes tonexSetup = defaultSetup();
  ok = ok && writeFile(dataDirectory + "/TONEX.CM6", tonexSetup.data(), tonexSetup.size());
  if (!ok) {
    std::fprintf(stderr, "make_example: cannot write the example files in %s and %s\n", directory.c_str(),
                 dataDirectory.c_str());
    return 1;
  }
  return 0;
}
