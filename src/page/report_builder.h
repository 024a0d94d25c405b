// The making of a ConversionReport from the events of a conversion: the observer a caller hands to
// Conversion::finish, which stores what the events say as numbers.
#pragma once

#include "base/conversion_events.h"
#include "page/conversion_report.h"

namespace tonex {

class ReportBuilder final : public ConversionObserver {
 public:
  const ConversionReport& report() const { return report_; }

  void songBegun(const SongBegun& event) override;
  void trackBegun(const TrackBegun& event) override;
  void changeMet(const ChangeMet& event) override;
  void changeMade(const ChangeMade& event) override;
  void timbreListed(const TimbreListed& event) override;
  void noteWritten(const NoteWritten& event) override;
  void programWritten(const ProgramWritten& event) override;
  void measureWritten(const MeasureWritten& event) override;
  void renderingEnded(const RenderingEnded& event) override;

 private:
  ReportTrack* renderedTrack(std::size_t track);

  ConversionReport report_;
  ChangeMet met_;  // the change met last, kept until it is made
};

}  // namespace tonex
