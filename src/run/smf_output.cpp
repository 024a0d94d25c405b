#include "run/smf_output.h"

#include "base/file_name.h"

namespace tonex {

std::string smfFileName(const FileNames& names) { return withExtension(names.outputName, ".MID"); }

}  // namespace tonex
