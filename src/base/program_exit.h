// The one way a run ends early.
//
// A fault is raised where it is found, as a ProgramExit carrying the exact console bytes to show and
// the exit status; main() writes the bytes and returns the status. Nothing below main() calls exit().
// The usage text (status 0) and a "no" answer to a question (status 1) end the run the same way.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tonex {

class ProgramExit : public std::exception {
 public:
  ProgramExit(int status, std::string message) : status_(status), message_(std::move(message)) {}

  int status() const { return status_; }
  // Code page 932 bytes to write to the console before ending; may be empty (a silent end).
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return "program exit"; }

 private:
  int status_;
  std::string message_;
};

// Ends the run with status 1 after writing `message` (code page 932 bytes).
[[noreturn]] inline void fail(std::string message) { throw ProgramExit(1, std::move(message)); }

// Ends the run with status 1 without a message.
[[noreturn]] inline void failSilently() { throw ProgramExit(1, std::string()); }

}  // namespace tonex
