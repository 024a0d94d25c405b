// Windows: Ctrl-C, Ctrl-Break and a closed console window reach the program as console control events,
// each on a thread of its own (SetConsoleCtrlHandler). The handler waits while the run holds them (a
// rename with its bookkeeping is finished first), then removes the registered temporary and lock
// files and ends the program with the status of an interrupted console program.
#pragma once

namespace tonex {

// Holds the control events for its lifetime (they may be held again inside).
class ControlEventHold {
 public:
  ControlEventHold();
  ~ControlEventHold();
  ControlEventHold(const ControlEventHold&) = delete;
  ControlEventHold& operator=(const ControlEventHold&) = delete;
};

}  // namespace tonex
