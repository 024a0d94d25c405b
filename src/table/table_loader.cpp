#include "table/table_loader.h"

namespace tonex {

// Placeholder until the table language exists.
void loadTableFile(RunState& /*state*/) {}

}  // namespace tonex
