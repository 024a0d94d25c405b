#include "setup/timbre_names.h"

#include <algorithm>

#include "base/format.h"
#include "base/texts.h"

namespace tonex {

// The position is the key, so adding, dropping or moving a name renames the timbres after it.
// Group 1, number 8 is index 64 + 8 = 72, "Flute 1". A missing entry would still compile and leave
// an empty name at the end.
const std::array<std::string_view, 128> laPresetNames = {
    // Group A, numbers 0..63.
    "AcouPiano1",
    "AcouPiano2",
    "AcouPiano3",
    "ElecPiano1",
    "ElecPiano2",
    "ElecPiano3",
    "ElecPiano4",
    "HonkyTonk",
    "Elec Org 1",
    "Elec Org 2",
    "Elec Org 3",
    "Elec Org 4",
    "Pipe Org 1",
    "Pipe Org 2",
    "Pipe Org 3",
    "Accordion",
    "Harpsi 1",
    "Harpsi 2",
    "Harpsi 3",
    "Clavi 1",
    "Clavi 2",
    "Clavi 3",
    "Celesta 1",
    "Celesta 2",
    "Syn Brass1",
    "Syn Brass2",
    "Syn Brass3",
    "Syn Brass4",
    "Syn Bass 1",
    "Syn Bass 2",
    "Syn Bass 3",
    "Syn Bass 4",
    "Fantasy",
    "Harmo Pan",
    "Chorale",
    "Glasses",
    "Soundtrack",
    "Atmosphere",
    "Warm Bell",
    "Funny Vox",
    "Echo Bell",
    "Ice Rain",
    "Oboe 2001",
    "Echo Pan",
    "DoctorSolo",
    "Schooldaze",
    "BellSinger",
    "SquareWave",
    "Str Sect 1",
    "Str Sect 2",
    "Str Sect 3",
    "Pizzicato",
    "Violin 1",
    "Violin 2",
    "Cello 1",
    "Cello 2",
    "Contrabass",
    "Harp 1",
    "Harp 2",
    "Guitar 1",
    "Guitar 2",
    "Elec Gtr 1",
    "Elec Gtr 2",
    "Sitar",
    // Group B, numbers 0..63.
    "Acou Bass1",
    "Acou Bass2",
    "Elec Bass1",
    "Elec Bass2",
    "Slap Bass1",
    "Slap Bass2",
    "Fretless 1",
    "Fretless 2",
    "Flute 1",
    "Flute 2",
    "Piccolo 1",
    "Piccolo 2",
    "Recorder",
    "Panpipes",
    "Sax 1",
    "Sax 2",
    "Sax 3",
    "Sax 4",
    "Clarinet 1",
    "Clarinet 2",
    "Oboe",
    "Engl Horn",
    "Bassoon",
    "Harmonica",
    "Trumpet 1",
    "Trumpet 2",
    "Trombone 1",
    "Trombone 2",
    "Fr Horn 1",
    "Fr Horn 2",
    "Tuba",
    "Brs Sect 1",
    "Brs Sect 2",
    "Vibe 1",
    "Vibe 2",
    "Syn Mallet",
    "Wind Bell",
    "Glock",
    "Tube Bell",
    "Xylophone",
    "Marimba",
    "Koto",
    "Sho",
    "Shakuhachi",
    "Whistle 1",
    "Whistle 2",
    "BottleBlow",
    "BreathPipe",
    "Timpani",
    "MelodicTom",
    "Deep Snare",
    "Elec Perc1",
    "Elec Perc2",
    "Taiko",
    "Taiko Rim",
    "Cymbal",
    "Castanets",
    "Triangle",
    "Orche Hit",
    "Telephone",
    "Bird Tweet",
    "OneNoteJam",
    "WaterBells",
    "JungleTune",
};

// Seven names a row, so row r, counted from 0, starts at sound 7r: row 4 starts at 28 with
// "Quijada", and 31 is "Screaming".
const std::array<std::string_view, 64> rhythmSoundNames = {
    "Acou BD",    "Acou SD",    "Acou HiTom", "AcouMidTom", "AcouLowTom", "Elec SD",    "Clsd HiHat",
    "OpenHiHat1", "Crash Cym",  "Ride Cym",   "Rim Shot",   "Hand Clap",  "Cowbell",    "Mt HiConga",
    "High Conga", "Low Conga",  "Hi Timbale", "LowTimbale", "High Bongo", "Low Bongo",  "High Agogo",
    "Low Agogo",  "Tambourine", "Claves",     "Maracas",    "SmbaWhis L", "SmbaWhis S", "Cabasa",
    "Quijada",    "OpenHiHat2", "Laughing",   "Screaming",  "Punch",      "Heart Beat", "Footsteps1",
    "Footsteps2", "Applause",   "Creaking",   "Door",       "Scratch",    "Windchime",  "Engine",
    "Car-stop",   "Car-pass",   "Crash",      "Siren",      "Train",      "Jet",        "Helicopter",
    "Starship",   "Pistol",     "Machinegun", "Lasergun",   "Explosion",  "Dog",        "Horse",
    "Birds",      "Rain",       "Thunder",    "Wind",       "Waves",      "Stream",     "Bubble",
    "OFF",
};

// Twelve rows of seven, counted from 0: "Slap 1" is tone 24.
const std::array<std::string_view, 84> pcmToneNames = {
    "A.Piano 1",  "A.Piano 2",  "A.Piano 3",  "A.Piano 4",  "A.Piano 5",  "A.Piano 6",  "A.Piano 7",
    "A.Piano 8",  "A.Piano 9",  "A.Piano 10", "E.Piano 1",  "E.Piano 2",  "E.Piano 3",  "E.Piano 4",
    "E.Piano 5",  "A.Guiter 1", "A.Guiter 2", "A.Guiter 3", "A.Guiter 4", "A.Guiter 5", "E.Guiter 1",
    "E.Guiter 2", "E.Guiter 3", "E.Guiter 4", "Slap 1",     "Slap 2",     "Slap 3",     "Slap 4",
    "Slap 5",     "Slap 6",     "Slap 7",     "Slap 8",     "Slap 9",     "Slap 10",    "Slap 11",
    "Slap 12",    "Fingered 1", "Fingered 2", "Picked 1",   "Picked 2",   "Fretless 1", "Fretless 2",
    "AC.Bass",    "Choir 1",    "Choir 2",    "Choir 3",    "Choir 4",    "Strings 1",  "Strings 2",
    "Strings 3",  "Strings 4",  "E.Organ 1",  "E.Organ 2",  "E.Organ 3",  "E.Organ 4",  "E.Organ 5",
    "E.Organ 6",  "E.Organ 7",  "E.Organ 8",  "E.Organ 9",  "E.Organ 10", "E.Organ 11", "E.Organ 12",
    "E.Organ 13", "Soft Tp 1",  "Soft Tp 2",  "Soft Tp 3",  "Tp/Trb 1",   "Tp/Trb 2",   "Tp/Trb 3",
    "Tp/Trb 4",   "Tp/Trb 5",   "Tp/Trb 6",   "Sax 1",      "Sax 2",      "Sax 3",      "Sax 4",
    "Sax 5",      "Brass 1",    "Brass 2",    "Brass 3",    "Brass 4",    "Brass 5",    "Orche Hit",
};

namespace {
constexpr std::uint8_t kMemoryGroup = 2;
constexpr std::uint8_t kRhythmGroup = 3;
constexpr std::uint8_t kFirstRhythmSound = 64;
constexpr std::size_t kTimbreNameLength = 10;

std::string unknownName() { return std::string(texts::kUnknownValue); }

// The bound is taken from the list's own type, so it follows when a list changes size. The index
// is unsigned and needs no test for negative values.
template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& list, std::size_t index) {
  return index < N ? std::string(list[index]) : unknownName();
}
}  // namespace

char laGroupLetter(std::uint8_t group) {
  return group < cm6::kLaGroupLetters.size() ? cm6::kLaGroupLetters[group] : kUnknownLetter;
}

char pcmMediaLetter(std::uint8_t media) {
  return media < cm6::kPcmMediaLetters.size() ? cm6::kPcmMediaLetters[media] : kUnknownLetter;
}

// The field needs no terminator: the search stops after 10 bytes, all of which must be readable. A
// field that starts with a zero byte gives an empty name.
std::string timbreNameField(const std::uint8_t* field) {
  return std::string(field, std::find(field, field + kTimbreNameLength, std::uint8_t{0}));
}

std::string memoryTimbreName(const Cm6Image& image, std::uint8_t number) {
  if (number >= cm6::kLaTimbreMemoryCount) return unknownName();
  return timbreNameField(image.memoryTimbreNameBytes(number));
}

std::string laTimbreName(const Cm6Image& image, std::uint8_t group, std::uint8_t number) {
  constexpr std::size_t kGroupSize = 64;
  if (group < kMemoryGroup) {
    // The number is tested by itself, not the combined index: group 0 with number 70 would
    // otherwise land at index 70 and show a group B name.
    return number < kGroupSize ? std::string(laPresetNames[kGroupSize * group + number]) : unknownName();
  }
  if (group == kMemoryGroup) return memoryTimbreName(image, number);
  if (group == kRhythmGroup) return listed(rhythmSoundNames, number);
  return unknownName();
}

// One byte covers both kinds of timbre: 20 is memory timbre 20, and 95 is rhythm sound 95 - 64 =
// 31, "Screaming".
TimbreShown rhythmKeyTimbreName(const Cm6Image& image, std::uint8_t timbre) {
  if (timbre < kFirstRhythmSound) return {'I', timbre, memoryTimbreName(image, timbre)};
  const int sound = timbre - kFirstRhythmSound;
  if (sound < static_cast<int>(rhythmSoundNames.size())) {
    return {'R', sound, std::string(rhythmSoundNames[static_cast<std::size_t>(sound)])};
  }
  // Values from 128 up lie past the rhythm sounds. The number is still shown less 64, so 130 gives
  // "?" with number 66.
  return {kUnknownLetter, sound, unknownName()};
}

std::string pcmToneName(std::uint8_t media, std::uint8_t number) {
  // The medium is tested first because a card tone's number has no bound in the internal list. The
  // sum is made as int, so number 255 gives 256 and does not wrap to 0.
  if (media != 0) return formatText(texts::kCardToneName, number + 1);
  return listed(pcmToneNames, number);
}

}  // namespace tonex
