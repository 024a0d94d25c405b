#include "run/conversion_job.h"

namespace tonex {

// Placeholder until the conversion stages exist: the run ends after the name checks.
void runConversionJob(RunState& /*state*/) {}

}  // namespace tonex
