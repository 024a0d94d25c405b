#include "run/written_files_check.h"

#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"
#include "run/smf_output.h"

namespace tonex {

void refuseWritingReadFiles(const RunState& state, const FilesRead& filesRead, const std::string& logName) {
  const FileNames& names = state.names;
  std::vector<std::string> read = {filesRead.song};
  for (const std::string* other : {&filesRead.setup, &filesRead.table, &filesRead.partData}) {
    if (!other->empty()) read.push_back(*other);
  }

  auto refuse = [](const std::string& written, const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
      if (namesSameFile(written, source)) fail(asLine(TextId::kSameFile));
    }
  };
  refuse(logName, read);
  if (state.options.logOnly == 0) {
    read.push_back(logName);  // the output song and the LOG are two files, too
    refuse(names.outputName, read);
    if (state.options.writeSmf != 0) {
      read.push_back(names.outputName);  // and the MIDI file a third
      refuse(smfFileName(names), read);
    }
  }
}

}  // namespace tonex
