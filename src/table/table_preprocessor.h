// The table file's preprocessor: "#DEFINE name", "#IFDEF name" ... "#ENDIF".
//
// A symbol is any word; names are compared as whole strings (lines are upper-cased before they are
// looked at). There is no alternative branch and no way to remove a symbol. Each operation says
// whether the line was accepted and changes nothing when it is malformed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "table/line_result.h"

namespace tonex {

inline constexpr int kMaxDefines = 21;       // symbols, the card symbol counted
inline constexpr int kMaxIfDepth = 21;       // open #IFDEF blocks
inline constexpr int kMaxSymbolLength = 40;  // longer names are stored as their first 40 bytes

// The symbols and the open blocks, while one table file is read.
struct TablePreprocessor {
  std::int16_t defineCount = 0;                           // 0..21
  std::uint8_t skipping = 0;                              // 1 inside a block whose symbol is undefined
  std::uint8_t ifDepth = 0;                               // open blocks, 0..21
  std::array<std::uint8_t, kMaxIfDepth + 1> skipStack{};  // skipping of each depth; [0] is 0
  std::array<std::array<char, kMaxSymbolLength + 2>, kMaxDefines + 1> defines{};  // zero-filled
};

// Stores the first kMaxSymbolLength characters of `name` in the next free slot. Malformed when the
// name is empty or kMaxDefines symbols exist. Defining a name twice takes two slots.
LineResult defineSymbol(TablePreprocessor& state, std::string_view name);

// Opens a block that skips when `name` is not defined or the enclosing block skips. Malformed when
// the name is empty or kMaxIfDepth blocks are open.
LineResult beginIfdef(TablePreprocessor& state, std::string_view name);

// Closes the innermost block, back to the skipping state of the enclosing one. Malformed when no
// block is open.
LineResult endIfdef(TablePreprocessor& state);

// True when `name` equals one of the stored names exactly.
bool isSymbolDefined(const TablePreprocessor& state, std::string_view name);

}  // namespace tonex
