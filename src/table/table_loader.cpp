#include "table/table_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "table/dos_text_reader.h"
#include "table/table_context.h"
#include "table/table_line.h"
#include "table/table_preprocessor.h"

namespace tonex {
namespace {

// What a UTF-8 editor may put before the first line.
constexpr std::array<std::uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

[[noreturn]] void failNotAccessible(const std::string& fileName) {
  fail(TextId::kTableNotAccessible, asName(fileName));
}

// After the file: the channels on which the setup has a rhythm, LA or PCM part, whatever selection
// the table left behind. The pan correction works on these.
ChannelFlags setupPartChannels(const PartChannels& parts) {
  ChannelFlags channels = parts.la;
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (parts.rhythm[channel] != 0 || parts.pcm[channel] != 0) channels[channel] = 1;
  }
  return channels;
}

// Carries out every line of the file in order. The line number counts pieces as they are read, so a
// line longer than 254 characters takes more than one number. A read error ends the run with the
// open message: a table is used whole or not at all.
void readTableLines(TableContext& context, const std::string& fileName, const FileContent& file) {
  std::span<const std::uint8_t> text(file.bytes);
  if (text.size() >= kByteOrderMark.size() &&
      std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), text.begin())) {
    context.warnings.write(message(TextId::kTableByteOrderMark, asName(fileName)));
    text = text.subspan(kByteOrderMark.size());
  }
  DosTextReader reader(text, file.fault == FileFault::kReadError);
  RawLine raw;
  CleanedLine cleaned;
  int lineNumber = 0;
  for (;;) {
    ++lineNumber;
    DosTextReader::Result result = reader.readPiece(raw);
    if (result == DosTextReader::Result::kError) failNotAccessible(fileName);
    if (result == DosTextReader::Result::kEnd) return;
    cleanTableLine(raw, cleaned);
    std::string_view line = cleaned.view();
    if (line.empty()) continue;
    processTableLine(context, fileName, line, lineNumber);
  }
}

}  // namespace

std::string tableFileName(const std::string& given) {
  return given.empty() ? std::string() : withExtension(given, ".TBL");
}

ConversionTable loadTableFile(const TableSource& source, const FileContent& file,
                              const ConversionTable& start, MessageSink& console, MessageSink& warnings) {
  ConversionTable table = start;
  const std::string& fileName = source.fileName;
  if (fileName.empty()) return table;
  TablePreprocessor preprocessor;
  TableSelection selection;
  // The card symbol is always the first one and always fits, so its result is not looked at.
  if (source.cardNumber != 0) {
    defineSymbol(preprocessor, formatText(texts::kCardSymbol, static_cast<int>(source.cardNumber)));
  }
  if (!file.opened()) failNotAccessible(fileName);
  console.write(message(TextId::kTableReading));
  TableContext context{table,        preprocessor, selection, source.channelShift, source.setupChannels,
                       source.setup, warnings};
  readTableLines(context, fileName, file);
  table.panChannels = setupPartChannels(source.setupChannels);
  return table;
}

}  // namespace tonex
