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

// The console of the stages that show progress, each track number after its stage's title, for a
// song of `tracks` tracks.
inline std::string trackNumbers(int tracks = 18) {
  std::string numbers;
  for (int t = 1; t <= tracks; ++t) numbers += formatText(texts::kTrackNumber, t);
  return numbers;
}
inline std::string prescanConsole(int tracks = 18) {
  return std::string(texts::kPrescanStart) + trackNumbers(tracks);
}
inline std::string convertConsole(int tracks = 18) {
  return std::string(texts::kConvertStart) + trackNumbers(tracks);
}
// The console summary of a run; an empty setup name is shown as absent.
inline std::string summaryConsole(const std::string& input, const std::string& output,
                                  const std::string& setup, const std::string& title = "") {
  const std::string rule = std::string(78, '-') + "\n";
  return asLine(texts::kSummaryBanner) + rule + formatText(texts::kSummaryInput, input.c_str()) +
         formatText(texts::kSummaryOutput, output.c_str()) +
         formatText(texts::kSummarySetup,
                    setup.empty() ? std::string(texts::kSummaryNoSetup).c_str() : setup.c_str()) +
         formatText(texts::kSummaryTitle, title.c_str()) + rule + "\n\n\n";
}
// The summary of the usual run: SONG.RCP to OUT.RCP with the setup next to the program.
inline std::string songSummary() { return summaryConsole("SONG.RCP", "OUT.RCP", ""); }

// A finished run: the summary, the stages, then the run's last line (one empty line).
inline std::string finishedConsole(const std::string& summary, int tracks = 18) {
  return summary + prescanConsole(tracks) + convertConsole(tracks) + "\n\n";
}

// The head of a track's LOG section (LF line ends), with the channel as the LOG shows it.
inline std::string sectionHead(int track, char letter, int number, const std::string& memo) {
  char line[160];
  std::snprintf(line, sizeof line, "\n==== Truck No.%2i   CH.%c%2i ====\nMEMO:%-25s\n", track, letter, number,
                memo.c_str());
  return std::string(line) + "MEAS  CH          OLD     NEW \n------------------------------\n";
}

// The LOG header's names and title (LF line ends), without the initial part values.
inline std::string logNames(const std::string& input, const std::string& output, const std::string& setup,
                            const std::string& title = "") {
  return "---  TONEX.EXE  Ver 1.01   LOG File  ---\n\n input file:" + input + "\noutput file:" + output +
         "\n  tone file:" + setup + "\n      Title:" + title + "\n\n\n";
}

// The mapping listing with all three tables, each heading followed by its rows (LF line ends).
inline std::string rhythmListing(const std::string& rows) {
  return "\n\nRHYTHM KEY  TIMBRE           REV  LEV PAN  NEW\n" + rows;
}
inline std::string laListing(const std::string& rows) {
  return "\n\nLA  PRG  TIMBRE           rev key tune mode bend     NEW \n" + rows;
}
inline std::string pcmListing(const std::string& rows) {
  return "\n\nPCM PRG  TIMBRE           rev key tune mode bend Sens Atack Reles     NEW \n" + rows;
}
inline std::string listingOf(const std::string& rhythmRows, const std::string& laRows,
                             const std::string& pcmRows) {
  return rhythmListing(rhythmRows) + laListing(laRows) + pcmListing(pcmRows);
}

// The LOG of a run: its header, its track sections in order and its listing, with CR LF line ends.
inline std::string logOf(const std::string& header, const std::vector<std::string>& sections,
                         const std::string& listing) {
  std::string log = header;
  for (const std::string& s : sections) log += s;
  return fixture::crlf(log + listing);
}

// Sections of tracks on channel M1 without memo or listed events, for the tracks from..to.
inline std::vector<std::string> emptySections(int from = 1, int to = 18) {
  std::vector<std::string> sections;
  for (int t = from; t <= to; ++t) sections.push_back(sectionHead(t, 'M', 1, ""));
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

// The bytes of track `number` (1..36) of a song.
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

// The initial part values that the LOG header shows for partSetup() (LF line ends, UTF-8).
inline const char* const kPartSetupValues =
    "各パート初期値\n"
    "\n"
    "LA  TUNE:427.5  VOLUME:  0   REV  MODE:Room   TIME:1  LEVEL:0\n"
    "\n"
    "LA  M.CH  PRG  TIMBRE          VOL PAN rev key tune mode bend P.RE\n"
    " 1     1    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 2     2    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 3    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 4    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 5    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 6    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 7    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " 8    17    0  A 0               0  R7 OFF -24  -50    1    0    0\n"
    " R    10  RHYTHM & SE            0         -24  -50         0    0\n"
    "\n"
    "PCM TUNE:426.0  VOLUME:  0   REV  MODE:Room   TIME:1  LEVEL:0\n"
    "\n"
    "PCM M.CH  PRG  TIMBRE          VOL PAN rev key tune mode bend P.RE\n"
    " 1    11    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 2    12    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 3    17    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 4    17    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 5    17    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    " 6    17    0  I000 A.Piano 1    0   0 OFF -12  -50    1    0    0\n"
    "\n"
    "\n";

// The LOG of a run on partSetup() under the default target: the header with its names and initial
// part values, the track sections and the listing (by default the three headings without rows).
inline std::string partSetupLog(const std::vector<std::string>& sections,
                                const std::string& input = "SONG.RCP", const std::string& output = "OUT.RCP",
                                const std::string& listing = listingOf("", "", "")) {
  return logOf(logNames(input, output, "") + fixture::sjis(kPartSetupValues), sections, listing);
}

}  // namespace tonex::e2e
