#include "printout/log_header.h"

#include "base/format.h"
#include "base/texts.h"
#include "printout/report_fields.h"

namespace tonex {

void writeLogHeader(const LogHeaderNames& names, const RcpHeader& header, const Cm6Image* setup,
                    LogSink& log) {
  log.write(texts::kLogBanner);
  log.write(formatText(texts::kLogInputName, names.input.c_str()));
  log.write(formatText(texts::kLogOutputName, names.output.c_str()));
  log.write(formatText(texts::kLogSetupName, names.setup.c_str()));
  log.write(formatText(texts::kLogTitle, songTitle(header).c_str()));
  if (setup != nullptr) writeInitialPartValues(*setup, log);
}

}  // namespace tonex
