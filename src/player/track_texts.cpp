#include "player/track_texts.h"

#include <string>

namespace tonex::smf {
namespace {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ordinal(int number) {
  static constexpr std::string_view kSuffixes[] = {"th", "st", "nd", "rd"};
  int last = number % 10;
  bool teen = number % 100 >= 11 && number % 100 <= 13;
  return std::to_string(number) + std::string(kSuffixes[!teen && last <= 3 ? last : 0]);
}

std::string keyScanAction(int key) {
  if (key == 12) return "Suspend playing";
  if (key == 18) return "Increase play bias";
  if (key == 23) return "Stop playing";
  if (key == 32) return "Show main screen";
  if (key >= 33 && key <= 40) return "Show " + ordinal(key - 22) + " track";
  if (key == 48) return "Show 10th track";
  if (key >= 49 && key <= 57) return "Show " + ordinal(key - 48) + " track";
  if (key == 61) return "Mute 1st track";
  return "Unknown";
}

}  // namespace

std::string_view trimmedBlanks(const std::uint8_t* text, std::size_t size) {
  constexpr std::string_view kPadding(" \0", 2);
  std::string_view view(reinterpret_cast<const char*>(text), size);
  std::size_t first = view.find_first_not_of(kPadding);
  if (first == std::string_view::npos) return {};
  return view.substr(first, view.find_last_not_of(kPadding) - first + 1);
}

bool isBlank(const std::uint8_t* text, std::size_t size) { return trimmedBlanks(text, size).empty(); }

Bytes externalCommandText(std::uint8_t kind, const Bytes& text) {
  Bytes out = bytesOf(kind == 0 ? "MCI: " : kind == 1 ? "RUN: " : "???: ");
  for (std::uint8_t byte : text) out.push_back(byte);
  return out;
}

Bytes keyScanText(std::uint8_t key) { return bytesOf("KeyScan: " + keyScanAction(key)); }

Bytes keySignatureData(std::uint8_t code) {
  int accidentals = code & 0x0F;
  int sharps = accidentals <= 7 ? accidentals : 8 - accidentals;
  return {static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
          static_cast<std::uint8_t>((code >> 4) & 1)};
}

}  // namespace tonex::smf
