#include "text/message_renderer.h"

#include <cstdio>

#include "base/format_pieces.h"
#include "text/charset_conversion.h"

namespace tonex {
namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kStandardErrorPrefix = "tonex: ";

template <typename Value>
std::string formatted(const FormatConversion& conversion, Value value) {
  char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int length = std::snprintf(buffer, sizeof buffer, conversion.spec.c_str(), value);
  if (length >= 0 && static_cast<std::size_t>(length) >= sizeof buffer) {
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), conversion.spec.c_str(), value);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
#pragma GCC diagnostic pop
  return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

// One value by one conversion; a value of another kind than the conversion's is shown as it reads.
std::string formattedValue(const FormatConversion& conversion, int number) {
  if (conversion.kind == 'i') return formatted(conversion, number);
  if (conversion.kind == 'c') return formatted(conversion, static_cast<char>(number));
  return formatted(conversion, std::to_string(number).c_str());
}
std::string formattedValue(const FormatConversion& conversion, char letter) {
  if (conversion.kind == 'c') return formatted(conversion, letter);
  if (conversion.kind == 'i') return formatted(conversion, static_cast<int>(letter));
  return formatted(conversion, std::string(1, letter).c_str());
}
std::string formattedText(const FormatConversion& conversion, const std::string& text) {
  if (conversion.kind == 's') return formatted(conversion, text.c_str());
  return text;
}

}  // namespace

std::string MessageRenderer::shown(std::string_view cp932) const {
  if (form_.codeset.empty()) return std::string(cp932);
  return fromCp932(cp932, form_.codeset);
}

std::string MessageRenderer::render(const Message& message, bool console) const {
  const TextForms& forms = texts::formsOf(message.id);
  const bool english = console && form_.language == ConsoleLanguage::English && forms.use == TextUse::Console;
  const FormatPieces pieces = splitFormat(english ? forms.english : forms.original);
  auto text = [&](std::string_view cp932) { return console ? shown(cp932) : std::string(cp932); };
  std::string out = text(pieces.literals[0]);
  for (std::size_t k = 0; k < pieces.conversions.size(); ++k) {
    const FormatConversion& conversion = pieces.conversions[k];
    if (k < message.values.size()) {
      const MessageValue& value = message.values[k];
      if (const int* number = std::get_if<int>(&value)) {
        out += formattedValue(conversion, *number);
      } else if (const char* letter = std::get_if<char>(&value)) {
        out += formattedValue(conversion, *letter);
      } else if (const LocaleText* name = std::get_if<LocaleText>(&value)) {
        out += formattedText(conversion, console ? name->bytes : nameForLog(name->bytes));
      } else if (const SongText* song = std::get_if<SongText>(&value)) {
        out += formattedText(conversion, text(song->cp932));
      } else {
        out += formattedText(conversion, render(Message{std::get<TextId>(value), {}, false}, console));
      }
    }
    out += text(pieces.literals[k + 1]);
  }
  if (message.asLine) out += '\n';
  if (console && !form_.clearScreen) {
    for (std::size_t at; (at = out.find(kClearScreen)) != std::string::npos;) {
      out.erase(at, kClearScreen.size());
    }
  }
  return out;
}

std::string MessageRenderer::forConsole(const Message& message) const { return render(message, true); }

std::string MessageRenderer::forStandardError(const Message& message) const {
  std::string text = render(message, true);
  while (!text.empty() && text.front() == '\n') text.erase(0, 1);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return std::string(kStandardErrorPrefix) + text + "\n";
}

std::string MessageRenderer::forLog(const Message& message) const { return render(message, false); }

std::string MessageRenderer::nameForLog(const std::string& name) const {
  if (form_.codeset.empty()) return name;
  return toCp932(name, form_.codeset).value_or(name);
}

}  // namespace tonex
