// The program's start: creates the console, runs the program and shows the way the run ended once:
// the console messages, a diagnostic on standard error and the exit status.
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  tonex::Console::openClosedStandardStreams();
  tonex::installInterruptCleanup();
  tonex::ignoreBrokenPipes();
  tonex::Console console(tonex::Console::standardOutputFd(), tonex::Console::environmentForm(),
                         tonex::Console::standardErrorFd());
  return tonex::runAndShowProgram(console, argc, argv);
}
