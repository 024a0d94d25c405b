/*
 * Keeps the table's symbols and the nesting of its conditional blocks, with all state held in
 * ConversionTable. skipStack has a flag for each open depth, entry 0 standing for the text outside
 * the blocks, and skipping repeats the flag of the current depth. Limits are checked before
 * anything changes.
 */
#include "table/table_preprocessor.h"

#include <algorithm>
#include <cstring>

#include "table/table_context.h"

namespace tonex {

int defineSymbol(ConversionTable& table, std::string_view name) {
  if (name.empty() || table.defineCount >= kMaxDefines) return kLineMalformed;
  auto& slot = table.defines[static_cast<std::size_t>(table.defineCount)];
  slot.fill(0);
  std::size_t length = std::min<std::size_t>(name.size(), kMaxSymbolLength);
  std::memcpy(slot.data(), name.data(), length);
  ++table.defineCount;
  return kLineAccepted;
}

bool isSymbolDefined(const ConversionTable& table, std::string_view name) {
  for (int i = 0; i < table.defineCount; ++i) {
    const auto& slot = table.defines[static_cast<std::size_t>(i)];
    if (name == std::string_view(slot.data())) return true;
  }
  return false;
}

int beginIfdef(ConversionTable& table, std::string_view name) {
  if (name.empty() || table.ifDepth >= kMaxIfDepth) return kLineMalformed;
  // The outer skip is inherited: inside a skipped block even a defined name pushes 1.
  bool skips = !isSymbolDefined(table, name) || table.skipping != 0;
  ++table.ifDepth;
  table.skipStack[table.ifDepth] = skips ? 1 : 0;
  table.skipping = table.skipStack[table.ifDepth];
  return kLineAccepted;
}

int endIfdef(ConversionTable& table) {
  if (table.ifDepth == 0) return kLineMalformed;
  --table.ifDepth;
  table.skipping = table.skipStack[table.ifDepth];
  return kLineAccepted;
}

}  // namespace tonex
