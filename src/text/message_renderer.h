// The one renderer of messages (base/message.h): a message is formatted once, for where it goes.
//
// For the console: the text in the chosen language, its catalog texts and song texts converted to the
// locale's character set, file names shown with the bytes the program holds. For the LOG: always the
// original text in code page 932; a file name is converted from the locale's character set to code
// page 932 when the locale has a character set of its own and every character has a code page 932
// form, and written as held otherwise. Under the C or POSIX locale or a code page 932 locale nothing
// is converted, so the bytes are exactly the original ones.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/console_language.h"
#include "base/message.h"

namespace tonex {

// How the console shows its texts.
struct ConsoleForm {
  ConsoleLanguage language = ConsoleLanguage::Original;
  std::string codeset;      // the locale's character set; empty: code page 932, the original bytes
  bool clearScreen = true;  // the summary's clear-screen sequence is written
};

class MessageRenderer {
 public:
  explicit MessageRenderer(ConsoleForm form = {}) : form_(std::move(form)) {}

  // The message as the console shows it.
  std::string forConsole(const Message& message) const;
  // The message as one line of standard error: "tonex: ", the text as the console shows it, a line end.
  std::string forStandardError(const Message& message) const;
  // The message as the LOG holds it.
  std::string forLog(const Message& message) const;
  // A file name as the LOG holds it (as forLog writes a name value).
  std::string nameForLog(const std::string& name) const;

  const ConsoleForm& form() const { return form_; }

 private:
  std::string render(const Message& message, bool console) const;
  // A catalog or song text (code page 932) for the console.
  std::string shown(std::string_view cp932) const;

  ConsoleForm form_;
};

}  // namespace tonex
