// Loading a table file: the name, the DOS text of the file, line pieces and numbers, the card
// symbol, the messages, and the setup channels rebuilt at the end.
#include "table/table_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/console.h"
#include "platform/disk_file_reader.h"
#include "run/shell_sinks.h"
#include "support/exit_text.h"
#include "support/fixture.h"
#include "table/dos_text_reader.h"
#include "table_bench.h"

namespace tonex {
namespace {

using testing::flaggedChannels;

// The loader's inputs, with a console whose output can be read back.
class LoaderBench {
 public:
  LoaderBench() : capture_(std::tmpfile()), console_(fileno(capture_)) {}
  ~LoaderBench() { std::fclose(capture_); }
  LoaderBench(const LoaderBench&) = delete;
  LoaderBench& operator=(const LoaderBench&) = delete;

  std::string dir() const { return workspace_.path().string() + "/"; }
  void writeTable(const std::string& name, const std::string& bytes) { workspace_.write(name, bytes); }

  // Loads the table named `name` (as /F gives it) into `table`; returns the fault's message, or ""
  // and status 0.
  std::string load(const std::string& name, int* status = nullptr) {
    TableSource source{tableFileName(name), cardNumber, 0, *setup, channels};
    ConsoleSink console(console_);
    try {
      FileContent file = DiskFileReader().read(source.fileName, kLargestTable, ReadExtent::kWhole);
      table = loadTableFile(source, file, table, console, warnings);
    } catch (const ProgramExit& exit) {
      if (status != nullptr) *status = exit.status();
      return fixture::consoleText(exit);
    }
    if (status != nullptr) *status = 0;
    return std::string();
  }

  std::string consoleOutput() {
    console_.flush();
    std::string out;
    std::rewind(capture_);
    for (int c; (c = std::fgetc(capture_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

  std::int16_t cardNumber = 0;
  PartChannels channels;
  std::unique_ptr<Cm6Image> setup = std::make_unique<Cm6Image>();
  ConversionTable table;
  MessageList warnings;  // standard error's lines

 private:
  fixture::Workspace workspace_;
  std::FILE* capture_;
  Console console_;
};

std::string contentError(const std::string& name, int line, const char* text) {
  return formatText(texts::kTableContentBad, name.c_str(), line, text);
}

TEST(TableLoader, WithoutATableNothingHappens) {
  LoaderBench bench;
  bench.channels.la[1] = 1;
  bench.cardNumber = 5;
  EXPECT_EQ(bench.load(""), "");
  EXPECT_EQ(bench.consoleOutput(), "");
  EXPECT_TRUE(flaggedChannels(bench.table.panChannels).empty());
  EXPECT_EQ(bench.table.channelMap[7], 7);
}

TEST(TableLoader, ReadsTheTblFileAndRebuildsTheSetupChannels) {
  LoaderBench bench;
  PartChannels& channels = bench.channels;
  channels.la[1] = channels.la[2] = 1;
  channels.rhythm[10] = 1;
  channels.pcm[3] = channels.pcm[2] = 1;
  bench.writeTable("MYTAB.TBL", "CHSEL 5 6\r\np 1 2\r\n");
  EXPECT_EQ(bench.load(bench.dir() + "MYTAB.TXT"), "");
  EXPECT_EQ(tableFileName(bench.dir() + "MYTAB.TXT"), bench.dir() + "MYTAB.TBL");
  EXPECT_EQ(bench.consoleOutput(), texts::kTableReading);
  EXPECT_EQ(bench.table.programMap[5][1].newProgram, 2);
  EXPECT_EQ(flaggedChannels(bench.table.panChannels), (std::vector<int>{1, 2, 3, 10}));

  LoaderBench noExtension;
  noExtension.writeTable("MYTAB.TBL", "");
  EXPECT_EQ(noExtension.load(noExtension.dir() + "MYTAB"), "");
  EXPECT_EQ(tableFileName(noExtension.dir() + "MYTAB"), noExtension.dir() + "MYTAB.TBL");
}

TEST(TableLoader, AFileThatCannotBeReadEndsTheRun) {
  LoaderBench missing;
  int status = 0;
  EXPECT_EQ(missing.load(missing.dir() + "NONE.TXT", &status),
            formatText(texts::kTableNotAccessible, (missing.dir() + "NONE.TBL").c_str()));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(missing.consoleOutput(), "");

  // A directory of that name is no file that opens: the same message, before the progress text.
  LoaderBench directory;
  std::filesystem::create_directory(directory.dir() + "SUB.TBL");
  EXPECT_EQ(directory.load(directory.dir() + "SUB", &status),
            formatText(texts::kTableNotAccessible, (directory.dir() + "SUB.TBL").c_str()));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(directory.consoleOutput(), "");

  // A read that failed after some bytes gives their lines, then a read error, never a table read in
  // part (the loader ends the run with the same message then).
  const std::vector<std::uint8_t> before = {'C', 'H', ' ', '1', ' ', '2', '\r', '\n', 'C', 'H'};
  DosTextReader reader(before, true);
  RawLine line;
  EXPECT_EQ(reader.readPiece(line), DosTextReader::Result::kPiece);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.bytes.data()), line.length), "CH 1 2\n");
  EXPECT_EQ(reader.readPiece(line), DosTextReader::Result::kError);
}

TEST(TableLoader, TheCardSymbolComesFirst) {
  const std::string table = "#IFDEF CARD05\nCH 1 2\n#ENDIF\n#IFDEF CARD12\nCH 3 4\n#ENDIF\n";
  struct {
    int card;
    int channel1, channel3;
  } cases[] = {{5, 2, 3}, {12, 1, 4}, {0, 1, 3}};
  for (const auto& c : cases) {
    LoaderBench bench;
    bench.cardNumber = static_cast<std::int16_t>(c.card);
    bench.writeTable("T.TBL", table);
    EXPECT_EQ(bench.load(bench.dir() + "T"), "") << c.card;
    EXPECT_EQ(bench.table.channelMap[1], c.channel1) << c.card;
    EXPECT_EQ(bench.table.channelMap[3], c.channel3) << c.card;
  }
  // The card symbol takes one of the 21 slots.
  std::string defines;
  for (int i = 1; i <= 21; ++i) defines += "#DEFINE S" + std::to_string(i) + "\n";
  LoaderBench bench;
  bench.cardNumber = 99;
  bench.writeTable("T.TBL", defines);
  EXPECT_EQ(bench.load(bench.dir() + "T"), contentError(bench.dir() + "T.TBL", 21, "#DEFINE S21"));
}

// CR LF is one line end; a CR on its own is a byte, which the line cleaning drops; 0x1A ends the text.
TEST(TableLoader, ReadsDosText) {
  LoaderBench bench;
  bench.writeTable("T.TBL",
                   std::string("CH 1 1\r2\r\nCH 3 4\nCH 5 6\r\r\nCH 7 1\r\r8\r\n\x1A#ENDIF\r\nCH 9 10\r\n"));
  EXPECT_EQ(bench.load(bench.dir() + "T"), "");
  const ConversionTable& table = bench.table;
  EXPECT_EQ(table.channelMap[1], 12);
  EXPECT_EQ(table.channelMap[3], 4);
  EXPECT_EQ(table.channelMap[5], 6);
  EXPECT_EQ(table.channelMap[7], 18);
  EXPECT_EQ(table.channelMap[9], 9);

  LoaderBench unterminated;
  unterminated.writeTable("T.TBL", std::string("CH 1 2\r\nCH 3 4\r"));
  EXPECT_EQ(unterminated.load(unterminated.dir() + "T"), "");
  EXPECT_EQ(unterminated.table.channelMap[3], 4);

  LoaderBench numbered;
  numbered.writeTable("T.TBL", std::string("CH 1 2\r\n\r\n\x01\r\n#ENDIF\r\n"));
  EXPECT_EQ(numbered.load(numbered.dir() + "T"), contentError(numbered.dir() + "T.TBL", 4, "#ENDIF"));
}

// A read takes at most 255 characters: a longer line is carried out in pieces, each with its own
// number, so every later line number is one higher than the line's place in the file.
TEST(TableLoader, LongLinesAreReadInPieces) {
  auto padded = [](std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
  };
  struct {
    const char* title;
    std::string firstLine;
    int errorLine;
  } cases[] = {
      {"300 characters", padded("CH 1 2", 255) + padded("CH 3 4", 45), 3},
      {"255 characters", padded("CH 1 2", 255), 3},
      {"254 characters", padded("CH 1 2", 254), 2},
  };
  for (const auto& c : cases) {
    LoaderBench bench;
    bench.writeTable("T.TBL", c.firstLine + "\r\n#ENDIF\r\n");
    EXPECT_EQ(bench.load(bench.dir() + "T"), contentError(bench.dir() + "T.TBL", c.errorLine, "#ENDIF"))
        << c.title;
    // The first piece is carried out as a line of its own.
    LoaderBench alone;
    alone.writeTable("T.TBL", c.firstLine + "\r\n");
    EXPECT_EQ(alone.load(alone.dir() + "T"), "") << c.title;
    EXPECT_EQ(alone.table.channelMap[1], 2) << c.title;
  }
  LoaderBench split;
  split.writeTable("T.TBL", padded("CH 1 2", 255) + padded("CH 3 4", 45) + "\r\n");
  EXPECT_EQ(split.load(split.dir() + "T"), "");
  EXPECT_EQ(split.table.channelMap[3], 4);
  // The second piece of a long line is a line of its own, with its own error.
  LoaderBench tail;
  tail.writeTable("T.TBL", "CHSEL 1\r\n" + padded("P 1 2", 255) + "HELLO\r\n");
  EXPECT_EQ(tail.load(tail.dir() + "T"), contentError(tail.dir() + "T.TBL", 3, "HELLO"));
}

// Any bytes, any lengths: the table either loads or ends with its content error, and nothing is read
// outside a buffer (the sanitizer build checks the latter).
TEST(TableLoader, SurvivesArbitraryBytes) {
  const char* words[] = {"IP ",     "IB ", "CH ",  "CHSEL ", "CM6SEL #LA ", "CM6SEL #PCM ",
                         "NOSEL ",  "P ",  "N ",   "T ",     "#DEFINE ",    "#IFDEF ",
                         "#ENDIF ", "1 ",  "127 ", ":",      "A12 ",        "C100 ",
                         "\t",      ";"};
  std::mt19937 random(4);
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    for (int piece = 0; piece < 400; ++piece) {
      if (random() % 3 == 0) {
        bytes += static_cast<char>(random() % 256);
      } else {
        bytes += words[random() % std::size(words)];
      }
      if (random() % 8 == 0) bytes += random() % 2 == 0 ? "\r\n" : "\n";
    }
    LoaderBench bench;
    bench.channels.la[1] = bench.channels.pcm[2] = 1;
    bench.setup->loaded = file % 2 == 0;
    bench.writeTable("T.TBL", bytes);
    int status = 0;
    std::string message = bench.load(bench.dir() + "T", &status);
    if (status == 0) continue;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message.rfind("\n[" + bench.dir() + "T.TBL]", 0), 0u) << message;
  }
}

// The same over single lines, each carried out on one table whatever the lines before it gave.
TEST(TableLine, SurvivesArbitraryLines) {
  const char* words[] = {"IP",    "IB", "CH",  "CHSEL", "CM6SEL",  "#LA",    "#PCM",   "#RHYTHM",
                         "NOSEL", "P",  "N",   "T",     "#DEFINE", "#IFDEF", "#ENDIF", "0",
                         "16",    "32", "127", ":",     "A12",     "C100",   "I5",     "X"};
  std::mt19937 random(7);
  testing::TableBench bench;
  bench.channels.la[1] = bench.channels.pcm[2] = bench.channels.rhythm[3] = 1;
  bench.setup->loaded = true;
  for (int line = 0; line < 5000; ++line) {
    std::string text;
    std::size_t length = random() % 300;
    while (text.size() < length) {
      if (random() % 4 == 0) {
        text += static_cast<char>(random() % 256);
      } else {
        text += words[random() % std::size(words)];
        text += random() % 5 == 0 ? "" : " ";
      }
    }
    std::string message = bench.run({text});
    if (!message.empty()) {
      EXPECT_EQ(message.rfind("\n[T.TBL]", 0), 0u);
    }
  }
}
}  // namespace
}  // namespace tonex
