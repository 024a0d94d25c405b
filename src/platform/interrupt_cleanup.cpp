#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/temporary_files.h"

namespace tonex {
namespace {

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

void removeTemporariesAndEnd(int signal) {
  int savedErrno = errno;
  removeRegisteredFilesOnInterrupt();
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND: the action is the default again. The signal is
  // held while the handler runs, so it takes effect as soon as the handler returns.
  ::raise(signal);
}

sigset_t cleanedSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (int signal : kCleanedSignals) ::sigaddset(&signals, signal);
  return signals;
}

}  // namespace

void installInterruptCleanup() {
  for (int signal : kCleanedSignals) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = cleanedSignals();
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &action, nullptr);
}

InterruptHold::InterruptHold() : InterruptHold(cleanedSignals()) {}

InterruptHold::InterruptHold(const sigset_t& signals) { ::pthread_sigmask(SIG_BLOCK, &signals, &previous_); }

InterruptHold::~InterruptHold() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tonex
