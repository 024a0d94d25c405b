// What a run's end shows on the console under the C locale: the original code page 932 bytes.
#pragma once

#include <string>

#include "base/program_exit.h"
#include "text/message_renderer.h"

namespace tonex::fixture {

inline std::string consoleText(const ProgramExit& end) {
  const MessageRenderer renderer;
  std::string out;
  for (const Message& shown : end.console()) out += renderer.forConsole(shown);
  return out;
}

}  // namespace tonex::fixture
