#include "platform/interrupt_hold.h"

namespace tonex {

sigset_t signalSet(std::span<const int> signals) {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal : signals) ::sigaddset(&set, signal);
  return set;
}

InterruptHold::InterruptHold() : InterruptHold(signalSet(kInterruptSignals)) {}

InterruptHold::InterruptHold(const sigset_t& signals) { ::pthread_sigmask(SIG_BLOCK, &signals, &previous_); }

InterruptHold::~InterruptHold() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tonex
