#include "report/log_header.h"

#include "base/message.h"
#include "base/texts.h"
#include "report/report_fields.h"

namespace tonex {

void writeLogHeader(const RunState& state, LogFile& log) {
  const FileNames& names = state.names;
  const MessageRenderer& renderer = state.console.renderer();
  log.write(texts::kLogBanner);
  log.write(renderer.forLog(message(TextId::kLogInputName, asName(names.inputName))));
  log.write(renderer.forLog(message(TextId::kLogOutputName, asName(names.outputName))));
  log.write(renderer.forLog(message(TextId::kLogSetupName, setupNameValue(names))));
  log.write(renderer.forLog(message(TextId::kLogTitle, asSongText(songTitle(state.inputHeader)))));
  if (state.options.sourceNotCm64 == 0) writeInitialPartValues(state.setup, log);
}

}  // namespace tonex
