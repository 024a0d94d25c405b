#include "random_song.h"

#include <cstddef>

#include "random_events.h"
#include "support/fixture.h"

namespace tonex::cases {
namespace {

// Header offsets of the fields a player reads (the conversion carries them unchanged).
constexpr std::size_t kMemoOffset = 96;
constexpr std::size_t kMemoSize = 336;
constexpr std::size_t kTimebaseLowOffset = 448;
constexpr std::size_t kTempoOffset = 449;
constexpr std::size_t kSignatureNumeratorOffset = 450;
constexpr std::size_t kSignatureDenominatorOffset = 451;
constexpr std::size_t kKeyOffset = 452;
constexpr std::size_t kPlayBiasOffset = 453;
constexpr std::size_t kTrackCountOffset = 486;
constexpr std::size_t kTimebaseHighOffset = 487;
constexpr std::size_t kUserExclusiveOffset = 1030;
constexpr std::size_t kUserExclusiveSize = 384;
constexpr std::size_t kHeaderSize = 1414;
constexpr int kTracks = 18;

std::string randomText(RandomSource& random, std::size_t length) {
  static const std::vector<std::string> kPieces = {
      "SONG", " ", "Piano", "\x83\x65\x83\x58\x83\x67", "\xB1\xB2", "12", "-", "\x81\x40", "\x07", "\x82"};
  std::string text;
  while (text.size() < length) text += random.pick(kPieces);
  text.resize(length);
  return text;
}

void setTiming(RandomSource& random, std::vector<std::uint8_t>& song) {
  int timebase = random.chance(96) ? random.pick(std::vector<int>{48, 48, 96, 120, 192, 240, 480})
                                   : random.pick(std::vector<int>{0, 1, 24, 1000, 32767, 32768, 65535});
  song[kTimebaseLowOffset] = static_cast<std::uint8_t>(timebase & 0xFF);
  song[kTimebaseHighOffset] = static_cast<std::uint8_t>(timebase >> 8);
  song[kTempoOffset] =
      random.chance(90) ? random.byteBetween(40, 240) : random.pick(std::vector<std::uint8_t>{0, 1, 3, 255});
  song[kSignatureNumeratorOffset] = random.pick(std::vector<std::uint8_t>{4, 4, 3, 6, 2, 0, 7});
  song[kSignatureDenominatorOffset] = random.pick(std::vector<std::uint8_t>{4, 4, 8, 2, 1, 0, 3});
  song[kKeyOffset] = random.chance(80) ? random.byteBetween(0, 31) : random.byte();
  song[kPlayBiasOffset] = random.chance(80) ? 0 : random.byte();
  song[kTrackCountOffset] = random.chance(90) ? random.pick(std::vector<std::uint8_t>{0, 18}) : random.byte();
}

void setMemoAndExclusives(RandomSource& random, std::vector<std::uint8_t>& song) {
  if (random.chance(30)) {
    std::string memo = randomText(random, kMemoSize);
    for (std::size_t i = 0; i < kMemoSize; ++i) song[kMemoOffset + i] = static_cast<std::uint8_t>(memo[i]);
  }
  if (random.chance(30)) {
    for (std::size_t i = 0; i < kUserExclusiveSize; ++i) song[kUserExclusiveOffset + i] = random.byte();
  }
}

fixture::Track randomTrack(RandomSource& random) {
  fixture::Track track;
  int channel = random.below(100);
  track.channel = channel < 15   ? std::uint8_t{255}
                  : channel < 80 ? random.byteBetween(0, 15)
                  : channel < 97 ? random.byteBetween(16, 31)
                                 : random.byteBetween(32, 254);
  if (random.chance(60)) track.memo = randomText(random, static_cast<std::size_t>(random.between(0, 36)));
  int measures = random.chance(15) ? 0 : random.chance(2) ? random.between(200, 1100) : random.between(1, 12);
  track.events = randomMeasures(random, measures, EventUse::songTrack);
  if (random.chance(2)) track.events.push_back({0xFF, 0, 0, 0});
  if (random.chance(3)) track.endWithEndOfTrack = false;
  return track;
}

// The track header bytes that the fixture leaves zero: number, rhythm flag, Key+, ST+ and mode.
void setTrackSettings(RandomSource& random, std::vector<std::uint8_t>& song) {
  for (int number = 1; number <= kTracks; ++number) {
    std::size_t offset = fixture::trackOffset(song, number);
    if (offset + 8 > song.size()) return;
    song[offset + 2] = static_cast<std::uint8_t>(number);
    if (random.chance(10)) song[offset + 3] = 0x80;
    if (random.chance(15)) song[offset + 5] = random.byte();
    if (random.chance(10)) song[offset + 6] = random.byte();
    if (random.chance(8)) song[offset + 7] = random.byteBetween(0, 1);
  }
}

}  // namespace

std::vector<std::uint8_t> randomSong(RandomSource& random, const std::string& setupField) {
  fixture::Song song;
  song.title = randomText(random, static_cast<std::size_t>(random.between(0, 64)));
  song.setupField = setupField;
  int playing = random.between(1, kTracks);
  for (int index = 0; index < kTracks; ++index) {
    if (index < playing || random.chance(10)) {
      song.tracks[static_cast<std::size_t>(index)] = randomTrack(random);
    } else {
      song.tracks[static_cast<std::size_t>(index)].channel = 255;
    }
  }
  if (random.chance(5)) song.trailing = {'R', 'C', 'F', 'W', 1, 2, 3, 4};
  std::vector<std::uint8_t> bytes = song.bytes();
  setTiming(random, bytes);
  setMemoAndExclusives(random, bytes);
  setTrackSettings(random, bytes);
  return bytes;
}

void breakSong(RandomSource& random, std::vector<std::uint8_t>& song) {
  switch (random.below(5)) {
    case 0:  // cut short, in the header or among the tracks
      song.resize(static_cast<std::size_t>(random.chance(40)
                                               ? random.between(0, static_cast<int>(kHeaderSize))
                                               : random.between(0, static_cast<int>(song.size()))));
      break;
    case 1:  // one signature byte, or one of the two zero bytes after it, differs
      song[static_cast<std::size_t>(random.between(0, 31))] ^= random.byteBetween(1, 255);
      break;
    case 2: {  // a track size that lies
      std::size_t offset = fixture::trackOffset(song, random.between(1, kTracks));
      if (offset + 2 > song.size()) break;
      std::uint16_t size = random.pick(std::vector<std::uint16_t>{0, 1, 43, 44, 45, 48, 65535, 65492, 1000});
      song[offset] = static_cast<std::uint8_t>(size & 0xFF);
      song[offset + 1] = static_cast<std::uint8_t>(size >> 8);
      break;
    }
    case 3:  // random bytes anywhere after the signature
      for (int i = random.between(1, 40); i > 0; --i) {
        song[static_cast<std::size_t>(random.between(32, static_cast<int>(song.size()) - 1))] = random.byte();
      }
      break;
    default:  // an empty file
      song.clear();
      break;
  }
}

}  // namespace tonex::cases
