// The program's start: creates the console, runs the program and shows the way the run ended once:
// the console messages, a diagnostic on standard error and the exit status.
#include <exception>

#include "base/fault.h"
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  tonex::Console::openClosedStandardStreams();
  tonex::installInterruptCleanup();
  tonex::ignoreBrokenPipes();
  tonex::Console console(tonex::Console::standardOutputFd(), tonex::Console::environmentForm(),
                         tonex::Console::standardErrorFd());
  const tonex::Result<tonex::Done> ran = tonex::runProgram(console, argc, argv);
  if (ran) {
    console.flush();
    return 0;
  }
  try {
    const tonex::Fault& end = ran.fault();
    for (const tonex::Message& shown : end.console) console.write(shown);
    if (end.diagnostic) console.warn(*end.diagnostic);
    console.flush();
    return end.status;
  } catch (const std::exception&) {  // no memory left to show the fault
    return 1;
  }
}
