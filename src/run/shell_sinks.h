// The shell's sinks: what a stage or the conversion writes goes at once to the LOG file, the console
// or standard error.
#pragma once

#include <optional>
#include <string_view>

#include "base/fault.h"
#include "base/text_sinks.h"
#include "platform/console.h"
#include "platform/log_file.h"

namespace tonex {

// A piece that the LOG file cannot take (a full disk) gives back the write-failure fault.
class LogFileSink final : public LogOutput {
 public:
  explicit LogFileSink(LogFile& log) : log_(log) {}
  std::optional<Fault> append(std::string_view cp932) override {
    try {
      log_.write(cp932);
      return std::nullopt;
    } catch (const ProgramExit& end) {
      return faultOf(end);
    }
  }

 private:
  LogFile& log_;
};

class ConsoleSink final : public MessageSink {
 public:
  explicit ConsoleSink(Console& console) : console_(console) {}
  void write(const Message& message) override { console_.write(message); }

 private:
  Console& console_;
};

// Each message one line on standard error ("tonex: " and the text).
class StandardErrorSink final : public MessageSink {
 public:
  explicit StandardErrorSink(Console& console) : console_(console) {}
  void write(const Message& message) override { console_.warn(message); }

 private:
  Console& console_;
};

}  // namespace tonex
