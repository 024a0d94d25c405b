#include "table/table_preprocessor.h"

#include <algorithm>
#include <cstring>

namespace tonex {

LineResult defineSymbol(TablePreprocessor& state, std::string_view name) {
  if (name.empty() || state.defineCount >= kMaxDefines) return LineResult::kMalformed;
  auto& slot = state.defines[static_cast<std::size_t>(state.defineCount)];
  slot.fill(0);
  std::size_t length = std::min<std::size_t>(name.size(), kMaxSymbolLength);
  std::memcpy(slot.data(), name.data(), length);
  ++state.defineCount;
  return LineResult::kAccepted;
}

bool isSymbolDefined(const TablePreprocessor& state, std::string_view name) {
  for (int i = 0; i < state.defineCount; ++i) {
    const auto& slot = state.defines[static_cast<std::size_t>(i)];
    if (name == std::string_view(slot.data())) return true;
  }
  return false;
}

LineResult beginIfdef(TablePreprocessor& state, std::string_view name) {
  if (name.empty() || state.ifDepth >= kMaxIfDepth) return LineResult::kMalformed;
  bool skips = !isSymbolDefined(state, name) || state.skipping != 0;
  ++state.ifDepth;
  state.skipStack[state.ifDepth] = skips ? 1 : 0;
  state.skipping = state.skipStack[state.ifDepth];
  return LineResult::kAccepted;
}

LineResult endIfdef(TablePreprocessor& state) {
  if (state.ifDepth == 0) return LineResult::kMalformed;
  --state.ifDepth;
  state.skipping = state.skipStack[state.ifDepth];
  return LineResult::kAccepted;
}

}  // namespace tonex
