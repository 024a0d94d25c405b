// Console output: messages (base/message.h) rendered once for standard output, and the program's own
// diagnostics on standard error ("tonex: " and one line, in the user's language).
//
// The console follows the locale (setlocale and nl_langinfo(CODESET)), whether or not standard output
// is a terminal: under the C or POSIX locale, with no locale set, or under a code page 932 locale the
// bytes are exactly the original ones, the clear-screen sequence included; under any other locale the
// texts are converted to its character set, and the clear-screen sequence is written only to a
// terminal whose TERM is set and is not "dumb". Order is kept; flush() before a key is read and before
// the program ends.
#pragma once

#include <string>

#include "base/message.h"
#include "text/message_renderer.h"

namespace tonex {

class Console {
 public:
  // Writes messages to file descriptor `fd` and diagnostics to `errorFd` (none when negative), shown
  // as `form` says.
  explicit Console(int fd, ConsoleForm form = {}, int errorFd = -1);
  ~Console();  // flushes
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Opens /dev/null in place of standard input, output or error when one is closed, before anything
  // else is opened: a file that the program opens would otherwise take its number, and console text
  // would be written into the LOG. Called first thing at the program's start.
  static void openClosedStandardStreams();
  // Sets the program's locale from the environment (setlocale(LC_ALL, "")) and says how standard
  // output shows its texts: the language of consoleLanguageOf and the character set of the locale.
  static ConsoleForm environmentForm();
  static int standardOutputFd();
  static int standardErrorFd();

  // Queues the rendered message; it reaches the fd at the next flush() (or once enough have gathered).
  void write(const Message& message);
  // Writes one diagnostic line on standard error at once, after what waits for standard output.
  void warn(const Message& message);
  // Writes every queued byte.
  void flush();

  // The renderer of this console's messages, also for the LOG's names.
  const MessageRenderer& renderer() const { return renderer_; }

 private:
  int fd_;
  int errorFd_;
  MessageRenderer renderer_;
  std::string pending_;  // bytes not yet written
};

}  // namespace tonex
