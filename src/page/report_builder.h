// The making of a ConversionReport alongside a conversion: the LOG passes through it on its way to
// the caller's sink (its track sections' change lines and its timbre listing are taken as they
// go by), the tracks' channels and memos come from the song and the table, and the notes, program
// changes and measures from the MIDI file as rendered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_sinks.h"
#include "page/conversion_report.h"
#include "player/smf_renderer.h"
#include "song/song.h"
#include "table/conversion_table.h"

namespace tonex {

// Passes every piece of LOG text on to `log` unchanged and reads its lines into `report`.
class ReportingLog final : public LogSink {
 public:
  ReportingLog(LogSink& log, ConversionReport& report) : log_(log), report_(report) {}
  void write(std::string_view cp932) override;

 private:
  void takeLine(std::string_view line);

  LogSink& log_;
  ConversionReport& report_;
  std::string pending_;  // the line not ended yet
  int listing_ = -1;     // the timbre listing being read (a TimbreKind), -1: none
};

// Every track of `song` (one for each LOG section read so far, and any further ones) with its channel before
// and after `table`'s channel map and its memo.
void reportTracks(const Song& song, const ConversionTable& table, ConversionReport& report);

// The notes and program changes of each heard track, and the measures, from the rendered MIDI
// file `smf` and where the rendering put the song's tracks.
void reportRendering(std::span<const std::uint8_t> smf, const smf::RenderedLayout& layout,
                     ConversionReport& report);

}  // namespace tonex
