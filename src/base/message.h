// A message: one text of the catalog, named by its identifier, with the values of its %-conversions.
//
// A message is data until it is shown: the console renders it once in the user's language and
// character set, the LOG in the original texts and code page 932 (text/message_renderer.h). Each
// value keeps its kind, so a file name is never mistaken for a text:
//   int         for %i                          message(TextId::kTrackNumber, track)
//   char        for %c
//   LocaleText  a file name as the program holds it, or a system text (bytes in the locale's
//               character set)                  message(TextId::kOpenFailed, asName(name))
//   SongText    a text taken from the song, the setup or the table (code page 932 bytes)
//   TextId      another text of the catalog, shown in the same language
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/texts.h"

namespace tonex {

struct LocaleText {
  std::string bytes;
};

struct SongText {
  std::string cp932;
};

using MessageValue = std::variant<int, char, LocaleText, SongText, TextId>;

struct Message {
  TextId id;
  std::vector<MessageValue> values;  // one per %-conversion of the text, in order
  bool asLine = false;               // one more line end after the text
};

inline LocaleText asName(std::string name) { return LocaleText{std::move(name)}; }
inline SongText asSongText(std::string cp932) { return SongText{std::move(cp932)}; }

template <typename... Values>
Message message(TextId id, Values&&... values) {
  return Message{id, {MessageValue(std::forward<Values>(values))...}, false};
}

// A text without values written "as a line": followed by one more line end.
inline Message asLine(TextId id) { return Message{id, {}, true}; }

}  // namespace tonex
