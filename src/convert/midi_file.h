// The Standard MIDI File of a converted song (--smf), with the setups its header names.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/conversion_events.h"
#include "base/file_names.h"
#include "base/file_reader.h"
#include "base/text_sinks.h"
#include "player/smf_renderer.h"

namespace tonex {

// Renders `song` (the converted song, header and tracks as written) with the setups that its header
// names (CM6 and GSD), read from the input song's directory: the MIDI file carries them as a
// sequencer playing the output song would send them, whether or not the conversion read them. A
// named setup that cannot be used is left out with a warning; a song whose timing cannot be known
// ends the run. `observer`, when given, is told of the notes, program changes and measures written.
std::vector<std::uint8_t> renderMidiFile(std::span<const std::uint8_t> song, const FileNames& names,
                                         FileReader& files, MessageSink& warnings,
                                         ConversionObserver* observer = nullptr);

}  // namespace tonex
