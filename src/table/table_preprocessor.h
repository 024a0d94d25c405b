// The table file's preprocessor: "#DEFINE name", "#IFDEF name" ... "#ENDIF".
//
// A symbol is any word; names are compared as whole strings (lines are upper-cased before they are
// looked at). There is no alternative branch and no way to remove a symbol. Each operation returns
// kLineAccepted or kLineMalformed (table_context.h) and changes nothing when the line is malformed.
#pragma once

#include <string_view>

#include "table/conversion_table.h"

namespace tonex {

// Stores the first kMaxSymbolLength characters of `name` in the next free slot. Malformed when the
// name is empty or kMaxDefines symbols exist. Defining a name twice takes two slots.
int defineSymbol(ConversionTable& table, std::string_view name);

// Opens a block that skips when `name` is not defined or the enclosing block skips. Malformed when
// the name is empty or kMaxIfDepth blocks are open.
int beginIfdef(ConversionTable& table, std::string_view name);

// Closes the innermost block, back to the skipping state of the enclosing one. Malformed when no
// block is open.
int endIfdef(ConversionTable& table);

// True when `name` equals one of the stored names exactly.
bool isSymbolDefined(const ConversionTable& table, std::string_view name);

}  // namespace tonex
