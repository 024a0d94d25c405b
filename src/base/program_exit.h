// The one way a run ends early.
//
// A fault is raised where it is found, as a ProgramExit carrying the messages to show and the exit
// status; main() renders them once (text/message_renderer.h) and returns the status. Nothing
// below main() calls exit(). The usage text (status 0) and a "no" answer to a question (status 1)
// end the run the same way.
//
//   fail(TextId::kOpenFailed, asName(name));        status 1, the message on standard output
//   fail(asLine(TextId::kSameFile));                 a text written as a line
//   failSilently();                                  status 1, nothing shown
//   failOnStandardError(message(TextId::kX, ...));   status 1, nothing on standard output, one
//                                                    "tonex: " line on standard error
#pragma once

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/message.h"

namespace tonex {

class ProgramExit : public std::exception {
 public:
  explicit ProgramExit(int status, std::vector<Message> console = {}, std::optional<Message> diagnostic = {})
      : status_(status), console_(std::move(console)), diagnostic_(std::move(diagnostic)) {}

  int status() const { return status_; }
  // Written to standard output in order; may be empty (a silent end).
  const std::vector<Message>& console() const { return console_; }
  // One line on standard error, for what the console leaves unsaid.
  const std::optional<Message>& diagnostic() const { return diagnostic_; }
  const char* what() const noexcept override { return "program exit"; }

 private:
  int status_;
  std::vector<Message> console_;
  std::optional<Message> diagnostic_;
};

// Ends the run with status 1 after showing `shown` on the console.
[[noreturn]] inline void fail(Message shown) { throw ProgramExit(1, {std::move(shown)}); }

template <typename... Values>
[[noreturn]] void fail(TextId id, Values&&... values) {
  fail(message(id, std::forward<Values>(values)...));
}

// Ends the run with status 1 without a message.
[[noreturn]] inline void failSilently() { throw ProgramExit(1); }

// Ends the run with status 1, silent on standard output, with `diagnostic` on standard error.
[[noreturn]] inline void failOnStandardError(Message diagnostic) {
  throw ProgramExit(1, {}, std::move(diagnostic));
}

}  // namespace tonex
