// Console output. The program writes code page 932 bytes; when standard output is a terminal whose
// locale character set is UTF-8 the bytes are turned into UTF-8 on the way out, so a person at a
// modern terminal can read them. Anything else (a pipe, a file, another charset) gets the bytes as
// they are. Order is kept; flush() before a key is read and before the program ends.
//
// A console in English shows the English form of every text written to it (EnglishTexts); the
// language is chosen once, when the console is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/console_language.h"
#include "base/english_texts.h"

namespace tonex {

class Console {
 public:
  // Writes to file descriptor `fd`; converts to UTF-8 when `toUtf8` is set (and the system can
  // convert code page 932; otherwise the bytes go out unchanged); shows the texts in `language`.
  Console(int fd, bool toUtf8, ConsoleLanguage language = ConsoleLanguage::Original);
  ~Console();  // flushes; a double-byte character left half-written comes out as '?'
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Opens /dev/null in place of standard input, output or error when one is closed, before anything
  // else is opened: a file that the program opens would otherwise take its number, and console text
  // would be written into the LOG. Called first thing at the program's start.
  static void openClosedStandardStreams();
  // Standard output, converting exactly when it is a terminal with a UTF-8 locale.
  static bool standardOutputWantsUtf8();
  // The descriptor of standard output, for the console that the program writes to.
  static int standardOutputFd();
  // The language that the environment's locale settings ask for (consoleLanguageOf).
  static ConsoleLanguage environmentLanguage();

  // Queues bytes; they reach the fd at the next flush() (or once enough have gathered).
  void write(std::string_view cp932);
  // Writes every queued byte. When converting, a lead byte at the very end of the queue is held
  // back until its second byte is written.
  void flush();

 private:
  void writeToFd(std::string_view bytes);

  int fd_;
  bool toUtf8_;
  void* converter_ = nullptr;  // the iconv descriptor, opened once, when converting
  std::string pending_;        // bytes not yet written; a trailing lead byte waits for its pair
  std::unique_ptr<const EnglishTexts> english_;  // set when the console shows English
};

}  // namespace tonex
