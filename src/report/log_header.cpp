/*
 * Fills the opening of an already created LOG from the run state, changing nothing in that state.
 */
#include "report/log_header.h"

#include "base/format.h"
#include "base/texts.h"
#include "report/report_fields.h"

namespace tonex {

void writeLogHeader(const RunState& state, LogFile& log) {
  const FileNames& names = state.names;
  log.write(texts::kLogBanner);
  log.write(formatText(texts::kLogInputName, names.inputName.c_str()));
  log.write(formatText(texts::kLogOutputName, names.outputName.c_str()));
  log.write(formatText(texts::kLogSetupName, names.setupName.c_str()));
  log.write(formatText(texts::kLogTitle, songTitle(state.inputHeader).c_str()));
  // The part values come from the setup image, which the conversion job reads only under this same
  // condition.
  if (state.options.sourceNotCm64 == 0) writeInitialPartValues(state.setup, log);
}

}  // namespace tonex
