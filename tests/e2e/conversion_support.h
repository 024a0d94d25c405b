// What a conversion run shows and writes, built from its parts so that tests state only what they
// are about: the console of a finished run, the LOG section of each track, the tracks of a song.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "support/fixture.h"

namespace tonex::e2e {

// The console of the stages that show progress, each track number after its stage's title.
inline std::string trackNumbers() {
  std::string numbers;
  for (int t = 1; t <= 18; ++t) numbers += formatText(texts::kTrackNumber, t);
  return numbers;
}
inline std::string prescanConsole() { return std::string(texts::kPrescanStart) + trackNumbers(); }
inline std::string convertConsole() { return std::string(texts::kConvertStart) + trackNumbers(); }
// A finished run: the stages, then the run's last line (one empty line).
inline std::string finishedConsole() { return prescanConsole() + convertConsole() + "\n\n"; }

// The head of a track's LOG section (LF line ends), with the channel as the LOG shows it.
inline std::string sectionHead(int track, char letter, int number, const std::string& memo) {
  char line[160];
  std::snprintf(line, sizeof line, "\n==== Truck No.%2i   CH.%c%2i ====\nMEMO:%-25s\n", track, letter, number,
                memo.c_str());
  return std::string(line) + "MEAS  CH          OLD     NEW \n------------------------------\n";
}

// The LOG of a run: its track sections in order (the LOG has no other part yet).
inline std::string logOf(const std::vector<std::string>& sections) {
  std::string log;
  for (const std::string& s : sections) log += s;
  return fixture::crlf(log);
}

// Sections of tracks on channel M1 without memo or listed events, for the tracks from..18.
inline std::vector<std::string> emptySections(int from = 1) {
  std::vector<std::string> sections;
  for (int t = from; t <= 18; ++t) sections.push_back(sectionHead(t, 'M', 1, ""));
  return sections;
}

inline fixture::Track track(std::uint8_t channelByte, std::vector<fixture::Event> events,
                            std::string memo = "") {
  fixture::Track t;
  t.channel = channelByte;
  t.events = std::move(events);
  t.memo = std::move(memo);
  return t;
}

// The bytes of track `number` (1..18) of a song.
inline std::string trackOf(const std::string& song, int number) {
  std::vector<std::uint8_t> bytes(song.begin(), song.end());
  std::size_t offset = fixture::trackOffset(bytes, number);
  std::size_t size = bytes[offset] | (bytes[offset + 1] << 8);
  return song.substr(offset, size);
}

inline std::string trackText(const fixture::Track& t) { return fixture::asString(fixture::trackBytes(t)); }

// The setup of most tests: LA parts 1 and 2 on channels 1 and 2, the rhythm part on 10, PCM parts 1
// and 2 on channels 11 and 12.
inline fixture::SetupImage partSetup() {
  fixture::SetupImage image;
  image.setLaChannel(1, 0);
  image.setLaChannel(2, 1);
  image.setLaChannel(9, 9);
  image.setPcmChannel(1, 10);
  image.setPcmChannel(2, 11);
  return image;
}

}  // namespace tonex::e2e
