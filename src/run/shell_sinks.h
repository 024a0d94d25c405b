// The shell's sinks: what a stage writes goes at once to the LOG file or to the console.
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

}  // namespace tonex
