// The run's yes/no questions to the user.
#pragma once

#include "base/message.h"
#include "run/run_state.h"

namespace tonex {

// Writes `question` (no line end), reads one key without echo from standard input and writes a line
// end after it. Y or y returns; N, n, Esc or the end of input ends the run with status 1 and no
// further message (at the end of input, a hint on standard error that --yes answers Y); any other key
// (a function or arrow key too) writes the whole question again. With --yes (answerYes) no key is
// read: the question and its line end are written and it returns.
void askYesNo(RunState& state, const Message& question);

}  // namespace tonex
