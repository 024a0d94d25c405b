#include "run/questions.h"

#include "base/ascii_case.h"
#include "base/program_exit.h"
#include "platform/key_input.h"

namespace tonex {
namespace {

constexpr unsigned char kEscapeByte = 27;

enum class Answer { Yes, No, Again };

Answer answerOf(const Key& key) {
  switch (key.kind) {
    case KeyKind::Escape:
    case KeyKind::EndOfInput:
      return Answer::No;
    case KeyKind::Other:
      return Answer::Again;
    case KeyKind::Character:
      break;
  }
  unsigned char byte = toUpperAscii(key.byte);
  if (byte == 'Y') return Answer::Yes;
  if (byte == 'N' || byte == kEscapeByte) return Answer::No;
  return Answer::Again;
}

}  // namespace

void askYesNo(RunState& state, const Message& question) {
  if (state.options.answerYes != 0) {
    // The console shows what it shows when Y is pressed: the question and the line end after the key.
    state.console.write(question);
    state.console.write(message(TextId::kLineEnd));
    return;
  }
  for (;;) {
    state.console.write(question);
    state.console.flush();  // the question must be seen before the program waits for the key
    Key key = readStandardInputKey();
    state.console.write(message(TextId::kLineEnd));
    switch (answerOf(key)) {
      case Answer::Yes:
        return;
      case Answer::No:
        if (key.kind == KeyKind::EndOfInput) state.console.warn(message(TextId::kInputEndedWithoutAnswer));
        failSilently();
      case Answer::Again:
        break;
    }
  }
}

}  // namespace tonex
