#include "printout/run_summary.h"

#include <string>

#include "base/message.h"
#include "printout/report_fields.h"

namespace tonex {

void showRunSummary(const FileNames& names, const RcpHeader& header, MessageSink& console) {
  console.write(asLine(TextId::kSummaryBanner));
  console.write(asLine(TextId::kSummaryRule));
  console.write(message(TextId::kSummaryInput, asName(names.inputName)));
  console.write(message(TextId::kSummaryOutput, asName(names.outputName)));
  if (names.setupName.empty()) {
    console.write(message(TextId::kSummarySetup, TextId::kSummaryNoSetup));
  } else {
    console.write(message(TextId::kSummarySetup, setupNameValue(names)));
  }
  console.write(message(TextId::kSummaryTitle, asSongText(songTitle(header))));
  console.write(asLine(TextId::kSummaryRule));
  console.write(asLine(TextId::kSummaryEnd));
}

}  // namespace tonex
