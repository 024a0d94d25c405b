// The table entries that convert programs and notes on the selected channels; the line dispatcher
// hands them a line only while a selection is in force:
//   P program [bank:]program    program change conversion; a later line wins
//   N note [new]                note conversion; new 0 silences the note
//   T timbre [bank:]program     conversion of every program whose setup patch plays the timbre;
//                               fills only entries that are still unmapped
// Each receives the text behind its keyword and says whether the line is accepted or malformed; a
// malformed line stores nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "table/table_context.h"
#include "table/table_words.h"

namespace tonex {

LineResult mapProgram(TableContext& context, std::string_view text);
LineResult mapNote(TableContext& context, std::string_view text);

// "T": ignored (accepted, nothing read) before any CM6SEL of the LA or PCM section. The timbre is a
// letter of "ABIR" and a number 0..63 in an LA section, of "IC" and 0..127 in a PCM section, the
// number right behind the letter.
LineResult mapTimbre(TableContext& context, std::string_view text);

// For every patch k of the section's patch list (TableSection::kLa or kPcm) that plays
// timbre `group`/`number`, maps program k on every selected channel where it is still unmapped. A
// run without a setup (setup.loaded false) has no patches, so nothing matches.
void applyTimbreMapping(TableContext& context, TableSection section, std::uint32_t group,
                        std::uint32_t number, const ProgramValue& value);

}  // namespace tonex
