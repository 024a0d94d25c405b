// The opening of the LOG: the banner, the files of the run, the song title and, for a song made for
// a CM-64 setup, the initial values of every part of that setup.
#pragma once

#include "base/file_names.h"
#include "base/text_sinks.h"
#include "platform/message_renderer.h"
#include "setup/cm6_image.h"
#include "song/rcp_layout.h"

namespace tonex {

// Writes the banner, the input, output (empty when only the LOG is made) and setup names (rendered
// for the LOG by `renderer`) and the cleaned title of `header`; then the initial part values of
// `setup`, unless it is null (a source not made for a CM-64).
void writeLogHeader(const FileNames& names, const RcpHeader& header, const Cm6Image* setup,
                    const MessageRenderer& renderer, LogSink& log);

// The initial part values alone: the LA system line and parts, the rhythm part, the PCM system line
// and parts. REQUIRES: a setup image was read.
void writeInitialPartValues(const Cm6Image& image, LogSink& log);

}  // namespace tonex
