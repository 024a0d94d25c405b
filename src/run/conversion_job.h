// The conversion job: once the library has settled the run and begun its conversion
// (convert/run.h), makes the run's outputs ready on the disk, finishes the conversion through the
// disk's file reader and puts the outputs in place.
#pragma once

#include <string>
#include <vector>

#include "base/fault.h"
#include "base/file_reader.h"
#include "convert/run.h"
#include "platform/console.h"

namespace tonex {

// Every output of the run, the LOG last: what its lock covers.
std::vector<std::string> outputNamesOf(const RunOutputs& outputs);

// Finishes what a run killed while it replaced `outputs` left (platform/commit_recovery.h), with one
// standard-error line when there was such a run.
void finishKilledRunOf(const RunOutputs& outputs, Console& console);

// A fault of the platform or of the conversion comes back as its Fault; a finished run has shown its
// final line.
Result<Done> runConversionJob(Run run, FileReader& files, const ConversionSinks& sinks, Console& console);

}  // namespace tonex
