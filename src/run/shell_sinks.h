// The shell's sinks: what a stage or the conversion writes goes at once to the LOG file, the console
// or standard error.
#pragma once

#include "base/text_sinks.h"
#include "platform/console.h"
#include "platform/log_file.h"

namespace tonex {

class LogFileSink final : public LogSink {
 public:
  explicit LogFileSink(LogFile& log) : log_(log) {}
  void write(std::string_view cp932) override { log_.write(cp932); }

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
