// Where a stage puts what it reports while it works: LOG text and console messages. A stage writes
// into the sink its caller hands it and never opens a file or the console itself; the shell's sinks
// pass each piece on at once (the LOG file, the console), so the order of everything the user sees
// stays that of the writes. The in-memory sinks keep what they are given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "base/message.h"

namespace tonex {

// LOG text: code page 932 bytes with "\n" line ends (the LOG file makes them CR LF), as the stages
// write it. A write that cannot be made raises its fault (base/fault.h).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(std::string_view cp932) = 0;
};

// Where the caller of a conversion takes the LOG text: a piece that cannot be written gives back the
// Fault that ends the conversion (a LOG file on a full disk), nothing when it was taken.
class LogOutput {
 public:
  virtual ~LogOutput() = default;
  [[nodiscard]] virtual std::optional<Fault> append(std::string_view cp932) = 0;
};

// Messages for the console's standard output, in order.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void write(const Message& message) = 0;
};

// The LOG text written so far, kept in memory; it never fails.
class LogText final : public LogSink, public LogOutput {
 public:
  void write(std::string_view cp932) override { text_.append(cp932); }
  std::optional<Fault> append(std::string_view cp932) override {
    text_.append(cp932);
    return std::nullopt;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The messages written so far, kept in memory.
class MessageList final : public MessageSink {
 public:
  void write(const Message& message) override { messages_.push_back(message); }
  const std::vector<Message>& messages() const { return messages_; }

 private:
  std::vector<Message> messages_;
};

}  // namespace tonex
