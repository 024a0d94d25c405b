// What an interrupted run leaves behind: nothing. SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXFSZ
// (Ctrl-C and Ctrl-\ at the terminal, a kill, a closed terminal, a file size limit) remove the
// temporary output files that exist at that moment and the file of a lock the run holds
// (platform/temporary_files.h) and then end the
// program with the signal's usual status: the signal is raised again with its default action. A
// question that waits for a key has restored the terminal before such a signal takes effect
// (key_input holds these signals while the terminal is without echo).
#pragma once

#include <signal.h>

namespace tonex {

// Installs the handlers, once, at the program's start; a signal that is ignored when the program
// starts (as under nohup) stays ignored.
void installInterruptCleanup();

// A pipe or FIFO whose reader has gone makes a write fail instead of ending the program: the LOG's
// failed write is then reported as any other, and console text that nobody reads changes nothing
// (a broken pipe would otherwise end the run silently and leave its temporary song behind).
void ignoreBrokenPipes();

// Holds signals for its lifetime: what is done meanwhile (a write in place, a rename with its
// bookkeeping) is finished before an interrupt takes effect. Its end restores the signal mask as it
// was, and a signal held meanwhile then takes its effect.
class InterruptHold {
 public:
  // Holds the signals above: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXFSZ.
  InterruptHold();
  // Holds `signals` instead (a question that waits for a key also holds SIGTSTP).
  explicit InterruptHold(const sigset_t& signals);
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

  // The signals that were held already when the hold began.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_{};
};

}  // namespace tonex
