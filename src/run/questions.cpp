#include "run/questions.h"

#include "base/ascii_case.h"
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

bool askOnConsole(Console& console, const Message& question) {
  for (;;) {
    console.write(question);
    console.flush();  // the question must be seen before the program waits for the key
    Key key = readStandardInputKey();
    console.write(message(TextId::kLineEnd));
    switch (answerOf(key)) {
      case Answer::Yes:
        return true;
      case Answer::No:
        if (key.kind == KeyKind::EndOfInput) console.warn(message(TextId::kInputEndedWithoutAnswer));
        return false;
      case Answer::Again:
        break;
    }
  }
}

}  // namespace tonex
