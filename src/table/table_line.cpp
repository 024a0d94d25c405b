#include "table/table_line.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/clean_text.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "table/table_channel_entries.h"
#include "table/table_mapping_entries.h"
#include "table/table_preprocessor.h"
#include "table/table_words.h"

namespace tonex {
namespace {

constexpr unsigned char kTab = '\t';
constexpr unsigned char kSpace = ' ';
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kCommentStart = ';';

// The line with its first word taken.
LineResult carryOut(TableContext& context, const TakenWord& first) {
  std::string_view keyword = first.word;
  std::string_view rest = first.rest;
  TablePreprocessor& preprocessor = context.preprocessor;
  if (!first.fits) return LineResult::kMalformed;
  if (keyword == "#ENDIF") return endIfdef(preprocessor);
  if (keyword == "#IFDEF") {
    TakenWord name = takeWord(rest);
    return name.fits ? beginIfdef(preprocessor, name.word) : LineResult::kMalformed;
  }
  if (preprocessor.skipping != 0) return LineResult::kAccepted;
  if (keyword == "#DEFINE") {
    TakenWord name = takeWord(rest);
    return name.fits ? defineSymbol(preprocessor, name.word) : LineResult::kMalformed;
  }
  if (keyword == "IP") return setInitialProgram(context, rest);
  if (keyword == "IB") return setInitialBank(context, rest);
  if (keyword == "CH") return setChannelMap(context, rest);
  if (keyword == "CHSEL") return selectChannelRange(context, rest);
  if (keyword == "CM6SEL") {
    TakenWord section = takeWord(rest);
    return selectSetupSection(context, section.fits ? section.word : std::string_view());
  }
  if (!context.selection.active) {
    const bool entry = keyword == "P" || keyword == "N" || keyword == "T";
    return entry ? LineResult::kUnselected : LineResult::kAccepted;
  }
  if (keyword == "NOSEL") return deselectChannel(context, rest);
  if (keyword == "P") return mapProgram(context, rest);
  if (keyword == "N") return mapNote(context, rest);
  if (keyword == "T") return mapTimbre(context, rest);
  return LineResult::kMalformed;
}

// The timbre of a faulty T line written as the listing pads it, a blank between its letter and its
// number ("T A 5 4"): the letter and the number together ("A5"); empty for any other line.
std::string timbreWithoutBlank(const TakenWord& first) {
  if (first.word != "T") return std::string();
  const TakenWord letter = takeWord(first.rest);
  if (letter.word.size() != 1 || letter.word[0] < 'A' || letter.word[0] > 'Z') return std::string();
  const TakenWord number = takeWord(letter.rest);
  if (number.word.empty() || number.word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::string();
  }
  return std::string(letter.word) + std::string(number.word);
}

}  // namespace

std::string_view CleanedLine::view() const {
  // The length is bounded by the array, so a missing zero byte cannot lead the search past its
  // end.
  return std::string_view(reinterpret_cast<const char*>(bytes.data()),
                          strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void cleanTableLine(const RawLine& raw, CleanedLine& cleaned) {
  cleaned.bytes.fill(0);
  // At most 255 bytes are copied into the zero-filled array, which leaves a terminating zero.
  std::size_t length = raw.length < raw.bytes.size() ? raw.length : raw.bytes.size() - 1;
  const unsigned char* lineFeed =
      static_cast<const unsigned char*>(std::memchr(raw.bytes.data(), kLineFeed, length));
  if (lineFeed != nullptr) length = static_cast<std::size_t>(lineFeed - raw.bytes.data());
  std::size_t out = 0;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char b = toUpperAscii(raw.bytes[i]);
    // Tests out rather than i, so blanks after a dropped control byte still count as leading.
    if (out == 0 && (b == kSpace || b == kTab)) continue;
    // Must come before the control byte test, which would drop the tab and join two words: "p",
    // tab, "5" becomes "P 5".
    if (b == kTab) b = kSpace;
    if (b < kFirstPrintable) continue;
    if (b == kCommentStart) break;
    cleaned.bytes[out++] = b;
  }
  if (out == 0) return;
  cleanText(cleaned.bytes);
}

void processTableLine(TableContext& context, std::string_view fileName, std::string_view line,
                      int lineNumber) {
  const TakenWord first = takeWord(line);
  const LineResult result = carryOut(context, first);
  if (result == LineResult::kAccepted) return;
  if (result == LineResult::kUnselected) {
    context.warnings.write(message(TextId::kTableEntryUnselected, asName(std::string(fileName)), lineNumber,
                                   asSongText(std::string(line))));
    return;
  }
  std::vector<Message> shown = {message(TextId::kTableContentBad, asName(std::string(fileName)), lineNumber,
                                        asSongText(std::string(line)))};
  if (const std::string timbre = timbreWithoutBlank(first); !timbre.empty()) {
    shown.push_back(message(TextId::kTimbreWithoutBlank, asSongText(timbre)));
  }
  throw ProgramExit(1, std::move(shown));
}

}  // namespace tonex
