// The LOG's track sections and its listing of the timbres used, formatted from the conversion's events
// (base/conversion_events.h) with the catalog's LOG formats.
#pragma once

#include "base/conversion_events.h"
#include "base/text_sinks.h"
#include "setup/cm6_image.h"

namespace tonex {

class LogWriter final : public ConversionObserver {
 public:
  // `setup` gives the listing's rows their settings; it may be null when nothing is listed (a
  // source not made for a CM-64). Both must outlive the writer.
  LogWriter(LogSink& log, const Cm6Image* setup) : log_(log), setup_(setup) {}

  void trackBegun(const TrackBegun& event) override;
  void changeMet(const ChangeMet& event) override;
  void changeMade(const ChangeMade& event) override;
  void listingBegun(const ListingBegun& event) override;
  void timbreListed(const TimbreListed& event) override;

 private:
  LogSink& log_;
  const Cm6Image* setup_;
};

}  // namespace tonex
