// The program's start: creates the console and the run's working storage, runs the program and turns
// the way the run ended into the console messages, a diagnostic on standard error and the exit status.
#include <memory>
#include <new>

#include "base/program_exit.h"
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"
#include "run/run_driver.h"
#include "run/run_state.h"

int main(int argc, char** argv) {
  tonex::Console::openClosedStandardStreams();
  tonex::installInterruptCleanup();
  tonex::ignoreBrokenPipes();
  tonex::Console console(tonex::Console::standardOutputFd(), tonex::Console::environmentForm(),
                         tonex::Console::standardErrorFd());
  try {
    auto state = std::make_unique<tonex::RunState>(console);
    tonex::runProgram(*state, argc, argv);
    console.flush();
    return 0;
  } catch (const tonex::ProgramExit& end) {
    for (const tonex::Message& shown : end.console()) console.write(shown);
    if (end.diagnostic()) console.warn(*end.diagnostic());
    console.flush();
    return end.status();
  } catch (const std::bad_alloc&) {
    console.write(tonex::message(tonex::TextId::kOutOfMemory));
    console.flush();
    return 1;
  }
}
