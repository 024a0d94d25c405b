// The opening of the LOG: the banner, the files of the run, the song title and, for a song made for
// a CM-64 setup, the initial values of every part of that setup.
#pragma once

#include <string>

#include "base/text_sinks.h"
#include "setup/cm6_image.h"
#include "song/rcp_layout.h"

namespace tonex {

// The file names that the LOG's header shows, in code page 932 bytes as the LOG holds them (a name
// that the user gave converted from the locale's character set by the caller).
struct LogHeaderNames {
  std::string input;
  std::string output;  // empty when only the LOG is made
  std::string setup;   // empty when the song names none
};

// Writes the banner, the input, output and setup names and the cleaned title of `header`; then the
// initial part values of `setup`, unless it is null (a source not made for a CM-64).
void writeLogHeader(const LogHeaderNames& names, const RcpHeader& header, const Cm6Image* setup,
                    LogSink& log);

// The initial part values alone: the LA system line and parts, the rhythm part, the PCM system line
// and parts. REQUIRES: a setup image was read.
void writeInitialPartValues(const Cm6Image& image, LogSink& log);

}  // namespace tonex
