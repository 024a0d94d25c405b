// What the table language works on while a table file is read: the table it fills, and the run's
// settings and setup image that its entries consult (read only).
#pragma once

#include "base/run_options.h"
#include "setup/cm6_image.h"
#include "table/conversion_table.h"

namespace tonex {

// Results of the directive and entry operations: a line is accepted or malformed; only the line
// dispatcher turns a malformed line into the content error.
inline constexpr int kLineAccepted = 0;
inline constexpr int kLineMalformed = 1;

struct TableContext {
  ConversionTable& table;
  const RunOptions& options;  // tableChannelShift and the setup's part channel sets
  const Cm6Image& setup;      // the patch lists that "T" searches
};

}  // namespace tonex
