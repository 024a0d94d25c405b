#include "report/log_header.h"

#include "base/message.h"
#include "base/texts.h"
#include "report/report_fields.h"

namespace tonex {

void writeLogHeader(const FileNames& names, const RcpHeader& header, const Cm6Image* setup,
                    const MessageRenderer& renderer, LogSink& log) {
  log.write(texts::kLogBanner);
  log.write(renderer.forLog(message(TextId::kLogInputName, asName(names.inputName))));
  log.write(renderer.forLog(message(TextId::kLogOutputName, asName(names.outputName))));
  log.write(renderer.forLog(message(TextId::kLogSetupName, setupNameValue(names))));
  log.write(renderer.forLog(message(TextId::kLogTitle, asSongText(songTitle(header)))));
  if (setup != nullptr) writeInitialPartValues(*setup, log);
}

}  // namespace tonex
