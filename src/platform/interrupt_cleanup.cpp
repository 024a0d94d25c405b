#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interrupt_hold.h"
#include "platform/temporary_files.h"

namespace tonex {
namespace {

void removeTemporariesAndEnd(int signal) {
  int savedErrno = errno;
  removeRegisteredFilesOnInterrupt();
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND: the action is the default again. The signal is
  // held while the handler runs, so it takes effect as soon as the handler returns.
  ::raise(signal);
}

void ignore(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installInterruptCleanup() {
  for (int signal : kInterruptSignals) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = signalSet(kInterruptSignals);
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  ignore(SIGXFSZ);
}

void ignoreBrokenPipes() { ignore(SIGPIPE); }

}  // namespace tonex
