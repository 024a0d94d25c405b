// How a run ends before it finishes, as a value: what the console shows, in order, a line for
// standard error, and the exit status. Status 1 for a fault and for a "no" to a question; status 0
// for the texts shown in place of a conversion (the usage, --help, --version).
//
// The one fault path (convert/conversion.h says it in full): inside the library and the platform a
// fault is raised where it is found, as a ProgramExit (base/program_exit.h), and no caller tests for
// it; at the edge of every public step it is caught (guarded()) and handed over as this value, in
// a Result. A shell runs its own steps under the same guard and shows the Fault once.
#pragma once

#include <new>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/message.h"
#include "base/program_exit.h"
#include "base/texts.h"

namespace tonex {

struct Fault {
  int status = 1;
  std::vector<Message> console;
  std::optional<Message> diagnostic;
};

// A value or the Fault that took its place.
template <typename Value>
class [[nodiscard]] Result {
 public:
  Result(Value value) : outcome_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Fault fault) : outcome_(std::move(fault)) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return std::holds_alternative<Value>(outcome_); }
  Value& operator*() { return std::get<Value>(outcome_); }
  Value* operator->() { return &std::get<Value>(outcome_); }
  const Fault& fault() const { return std::get<Fault>(outcome_); }

 private:
  std::variant<Value, Fault> outcome_;
};

// What a step that makes nothing gives back when it has finished.
struct Done {};

inline Fault faultOf(const ProgramExit& end) { return Fault{end.status(), end.console(), end.diagnostic()}; }

// Runs `step` (returning a Value), turning the fault it raises, and running out of memory, into the
// Fault that the Result holds.
template <typename Value, typename Step>
Result<Value> guarded(Step&& step) {
  try {
    return step();
  } catch (const ProgramExit& end) {
    return faultOf(end);
  } catch (const std::bad_alloc&) {
    return Fault{1, {message(TextId::kOutOfMemory)}, {}};
  }
}

// Raises `fault` again inside a step: a Fault handed back by a sink or a host ends the step as the
// fault it stands for.
[[noreturn]] inline void raise(const Fault& fault) {
  throw ProgramExit(fault.status, fault.console, fault.diagnostic);
}

}  // namespace tonex
