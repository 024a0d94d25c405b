// What a run's end shows on the console under the C locale: the original code page 932 bytes.
#pragma once

#include <string>
#include <vector>

#include "base/fault.h"
#include "base/program_exit.h"
#include "text/message_renderer.h"

namespace tonex::fixture {

inline std::string consoleText(const std::vector<Message>& console) {
  const MessageRenderer renderer;
  std::string out;
  for (const Message& shown : console) out += renderer.forConsole(shown);
  return out;
}

inline std::string consoleText(const ProgramExit& end) { return consoleText(end.console()); }
inline std::string consoleText(const Fault& fault) { return consoleText(fault.console); }

}  // namespace tonex::fixture
