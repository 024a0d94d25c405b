/*
 * Shows the user which files and song the run is about to work on, through the console held in the
 * run state.
 */
#include "report/run_summary.h"

#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "report/report_fields.h"

namespace tonex {

void showRunSummary(RunState& state) {
  const FileNames& names = state.names;
  // The replacement text stays in this local copy; state.names keeps the empty name, which the LOG
  // header later prints as it is.
  const std::string setup = names.setupName.empty() ? std::string(texts::kSummaryNoSetup) : names.setupName;
  Console& console = state.console;
  console.write(asLine(texts::kSummaryBanner));
  console.write(asLine(texts::kSummaryRule));
  console.write(formatText(texts::kSummaryInput, names.inputName.c_str()));
  console.write(formatText(texts::kSummaryOutput, names.outputName.c_str()));
  console.write(formatText(texts::kSummarySetup, setup.c_str()));
  console.write(formatText(texts::kSummaryTitle, songTitle(state.inputHeader).c_str()));
  console.write(asLine(texts::kSummaryRule));
  console.write(asLine(texts::kSummaryEnd));
}

}  // namespace tonex
