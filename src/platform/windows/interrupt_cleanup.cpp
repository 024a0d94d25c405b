#include "platform/interrupt_cleanup.h"

#include <windows.h>

#include "platform/temporary_files.h"
#include "platform/windows/console_interrupts.h"

namespace tonex {
namespace {

// Guards the run's holds against the handler's thread; made before the handler is installed.
CRITICAL_SECTION& holdSection() {
  static CRITICAL_SECTION section = [] {
    CRITICAL_SECTION made;
    ::InitializeCriticalSection(&made);
    return made;
  }();
  return section;
}

BOOL WINAPI onControlEvent(DWORD /*event*/) {
  ::EnterCriticalSection(&holdSection());  // waits for what the run holds to be done
  removeRegisteredFilesOnInterrupt();
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

ControlEventHold::ControlEventHold() { ::EnterCriticalSection(&holdSection()); }
ControlEventHold::~ControlEventHold() { ::LeaveCriticalSection(&holdSection()); }

void installInterruptCleanup() {
  holdSection();
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);
}

// Windows has no broken-pipe signal: a write to a pipe whose reader has gone fails as any other.
void ignoreBrokenPipes() {}

}  // namespace tonex
