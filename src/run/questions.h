// The run's yes/no questions to the user at the console.
#pragma once

#include "base/message.h"
#include "platform/console.h"

namespace tonex {

// Writes `question` (no line end), reads one key without echo from standard input and writes a line
// end after it. Y or y gives true; N, n, Esc or the end of input gives false (at the end of input
// after a hint on standard error that --yes answers Y); any other key (a function or arrow key too)
// writes the whole question again.
bool askOnConsole(Console& console, const Message& question);

}  // namespace tonex
