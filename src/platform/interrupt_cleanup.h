// What an interrupted run leaves behind: nothing. SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl-C and
// Ctrl-\ at the terminal, a kill, a closed terminal) remove the
// temporary output files that exist at that moment and the file of a lock the run holds
// (platform/temporary_files.h) and then end the
// program with the signal's usual status: the signal is raised again with its default action. A
// question that waits for a key has restored the terminal before such a signal takes effect
// (key_input holds these signals while the terminal is without echo).
#pragma once

namespace tonex {

// Installs the handlers, once, at the program's start; a signal that is ignored when the program
// starts (as under nohup) stays ignored. SIGXFSZ is ignored: a write past the file size limit
// (ulimit -f) then fails as any other write does, and the run ends with the write message.
void installInterruptCleanup();

// A pipe or FIFO whose reader has gone makes a write fail instead of ending the program: the LOG's
// failed write is then reported as any other, and console text that nobody reads changes nothing
// (a broken pipe would otherwise end the run silently and leave its temporary song behind).
void ignoreBrokenPipes();

}  // namespace tonex
