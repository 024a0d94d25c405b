// Reading one key without echo, for the program's yes/no questions.
#pragma once

namespace tonex {

enum class KeyKind {
  Character,   // one ordinary byte, in `byte`
  Escape,      // a lone Esc
  EndOfInput,  // no more input: answered like Esc, so a question never loops forever
  Other,       // a function or arrow key (Esc followed at once by more bytes), consumed whole
};

struct Key {
  KeyKind kind;
  unsigned char byte;  // for KeyKind::Character
};

// Reads one key from file descriptor `fd`. On a terminal: non-canonical mode without echo, always
// restored afterwards, also when a signal (Ctrl-C, a hang-up) ends the program while it waits.
// Otherwise one byte is read.
Key readKeyWithoutEcho(int fd);

// The same for standard input, where the program's questions are answered.
Key readStandardInputKey();

}  // namespace tonex
