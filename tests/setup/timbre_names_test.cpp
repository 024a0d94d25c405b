// Timbre lookups and tune tables: the ends of every list, the memory timbre names from the image,
// and the placeholder for every reference outside the lists.
#include "setup/timbre_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "setup/tune_tables.h"

namespace tonex {
namespace {

// Fills two memory timbres. They lie 256 bytes apart, so number 5 starts 1280 bytes into the
// timbre memory.
Cm6Image imageWithMemoryNames() {
  Cm6Image image;
  std::memcpy(image.bytes.data() + cm6::kLaTimbreMemory + 256 * 5, "ABCDEFGHIJKL", 12);  // 10 are the name
  // The zero byte ends the name, so the Q behind it must not be shown.
  std::memcpy(image.bytes.data() + cm6::kLaTimbreMemory + 256 * 63, "Zz\0Q", 4);
  return image;
}

TEST(TimbreNames, LaTimbresByGroupAndNumber) {
  const Cm6Image image = imageWithMemoryNames();
  struct Case {
    int group, number;
    const char* letter;
    const char* name;
  } cases[] = {
      {0, 0, "A", "AcouPiano1"},
      {0, 63, "A", "Sitar"},
      {1, 0, "B", "Acou Bass1"},
      {1, 63, "B", "JungleTune"},
      {2, 5, "I", "ABCDEFGHIJ"},
      {2, 63, "I", "Zz"},
      {3, 0, "R", "Acou BD"},
      {3, 63, "R", "OFF"},
      // Outside the lists.
      {0, 64, "A", "?"},
      {2, 64, "I", "?"},
      {3, 64, "R", "?"},
      {4, 0, "?", "?"},
      {255, 255, "?", "?"},
  };
  for (const Case& c : cases) {
    // The cases hold int so that the failure labels print numbers; a std::uint8_t would print as a
    // character.
    const auto group = static_cast<std::uint8_t>(c.group);
    const auto number = static_cast<std::uint8_t>(c.number);
    EXPECT_EQ(std::string(1, laGroupLetter(group)), c.letter) << c.group << " " << c.number;
    EXPECT_EQ(laTimbreName(image, group, number), c.name) << c.group << " " << c.number;
  }
}

// One byte covers two groups: 0 to 63 are memory timbres, and 64 to 127 are rhythm timbres
// numbered from 0, so 126 is R 62. From 128 on the letter and name are placeholders, but 64 is
// still subtracted: 255 gives 191.
TEST(TimbreNames, RhythmKeyTimbres) {
  const Cm6Image image = imageWithMemoryNames();
  struct Case {
    int timbre;
    char letter;
    int number;
    const char* name;
  } cases[] = {
      {5, 'I', 5, "ABCDEFGHIJ"}, {63, 'I', 63, "Zz"}, {64, 'R', 0, "Acou BD"}, {126, 'R', 62, "Bubble"},
      {127, 'R', 63, "OFF"},     {128, '?', 64, "?"}, {255, '?', 191, "?"},
  };
  for (const Case& c : cases) {
    const TimbreShown shown = rhythmKeyTimbreName(image, static_cast<std::uint8_t>(c.timbre));
    EXPECT_EQ(shown.letter, c.letter) << c.timbre;
    EXPECT_EQ(shown.number, c.number) << c.timbre;
    EXPECT_EQ(shown.name, c.name) << c.timbre;
  }
}

// Media 0 has a list of 84 tones, 0 to 83. The other media build the name from the tone number
// plus one, so tone 255 is CARD-256; media 2 has no letter and still gets such a name.
TEST(TimbreNames, PcmTones) {
  struct Case {
    int media, tone;
    char letter;
    const char* name;
  } cases[] = {
      {0, 0, 'I', "A.Piano 1"}, {0, 83, 'I', "Orche Hit"}, {0, 84, 'I', "?"},         {1, 0, 'C', "CARD-1"},
      {1, 9, 'C', "CARD-10"},   {1, 127, 'C', "CARD-128"}, {1, 255, 'C', "CARD-256"}, {2, 4, '?', "CARD-5"},
  };
  for (const Case& c : cases) {
    const auto media = static_cast<std::uint8_t>(c.media);
    EXPECT_EQ(pcmMediaLetter(media), c.letter) << c.media << " " << c.tone;
    EXPECT_EQ(pcmToneName(media, static_cast<std::uint8_t>(c.tone)), c.name) << c.media << " " << c.tone;
  }
}

TEST(TuneTables, FrequenciesAtTheirMarks) {
  struct Case {
    const TuneTable& table;
    int value;
    const char* text;
  } cases[] = {
      {laTuneTable(), 0, "427.5"},   {laTuneTable(), 10, "429.4"},   {laTuneTable(), 11, "429.6"},
      {laTuneTable(), 12, "429.7"},  {laTuneTable(), 29, "433.1"},   {laTuneTable(), 30, "433.2"},
      {laTuneTable(), 64, "440.0"},  {laTuneTable(), 127, "452.6"},  {pcmTuneTable(), 0, "426.0"},
      {pcmTuneTable(), 2, "426.5"},  {pcmTuneTable(), 56, "440.0"},  {pcmTuneTable(), 127, "458.4"},
      {laTuneTable(), 128, "  ?.?"}, {pcmTuneTable(), 255, "  ?.?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(masterTuneText(c.table, static_cast<std::uint8_t>(c.value)), c.text) << c.value;
  }
  for (std::size_t v = 1; v < 128; ++v) {
    EXPECT_LT(laTuneTable()[v - 1], laTuneTable()[v]) << v;
    EXPECT_LT(pcmTuneTable()[v - 1], pcmTuneTable()[v]) << v;
  }
  // Every PCM value: one cent a step from 440.0 Hz at 56, in tenths of a hertz, plus an eighth,
  // without the fraction (the nearest any value comes to a whole number is 0.0002, at 2).
  for (int v = 0; v < 128; ++v) {
    const double tenths = 4400.0 * std::exp(std::log(2.0) * (v - 56) / 1200.0) + 0.125;
    const auto expected = static_cast<std::uint16_t>(std::floor(tenths));
    EXPECT_EQ(pcmTuneTable()[static_cast<std::size_t>(v)], expected) << v;
    EXPECT_EQ(masterTuneText(pcmTuneTable(), static_cast<std::uint8_t>(v)), tuneText(expected)) << v;
  }
  EXPECT_EQ(tuneText(4400), "440.0");
  EXPECT_EQ(tuneText(999), " 99.9");
}

}  // namespace
}  // namespace tonex
