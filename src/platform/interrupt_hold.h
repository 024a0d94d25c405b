// Holding the interrupts: what is done meanwhile (a write in place, a rename with its bookkeeping, a
// wait for a key with the terminal without echo) is finished before a signal takes effect. Only the
// platform layer uses this.
#pragma once

#include <signal.h>

#include <span>

namespace tonex {

// The signals that remove the temporary files and end the program (platform/interrupt_cleanup.h).
inline constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The set of `signals`.
sigset_t signalSet(std::span<const int> signals);

// Holds signals for its lifetime. Its end restores the signal mask as it was, and a signal held
// meanwhile then takes its effect.
class InterruptHold {
 public:
  // Holds kInterruptSignals.
  InterruptHold();
  // Holds `signals` instead (a wait for a key also holds SIGTSTP).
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
