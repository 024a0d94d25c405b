// The table entries that set per-channel values and choose the channel selection:
//   IP channel [bank:]program   initial program (and bank) before the channel's first note
//   IB channel bank             initial bank, unless one is set already
//   CH from to                  channel map
//   CHSEL first [last]          selection by range; last 0 ends the selection
//   CM6SEL #RHYTHM|#LA|#PCM     selection by a section of the setup; decides how "T" reads
//   NOSEL channel               removes one channel from the selection
// Each receives the text behind its keyword (CM6SEL: the word behind it) and says whether the line
// is accepted or malformed; a malformed line stores nothing (a malformed CM6SEL has cleared the selection).
// Channels are 1..32. With /R (channelShift 16) CHSEL ranges within 1..16 and NOSEL channels
// up to 16 mean the second port; CH, IP and IB numbers are never shifted.
#pragma once

#include <cstdint>
#include <string_view>

#include "table/table_context.h"

namespace tonex {

LineResult setInitialProgram(TableContext& context, std::string_view text);
LineResult setInitialBank(TableContext& context, std::string_view text);
LineResult setChannelMap(TableContext& context, std::string_view text);
LineResult selectChannelRange(TableContext& context, std::string_view text);
LineResult selectSetupSection(TableContext& context, std::string_view section);
LineResult deselectChannel(TableContext& context, std::string_view text);

}  // namespace tonex
