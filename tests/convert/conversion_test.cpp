// The conversion library in-process, every file in memory: the example song for each target exactly
// as the program converts it, the files each step reads and where each is looked for, and the faults
// that come back as values with the console and the LOG as far as they went.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "convert/library_harness.h"
#include "convert/run.h"
#include "e2e/conversion_support.h"
#include "support/fixture.h"
#include "text/message_renderer.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using testing::Library;

using testing::exampleFile;
using testing::kExamples;

// The song of most cases: a program change, a pan and a note on LA part 1's channel.
std::vector<std::uint8_t> simpleSong() {
  fixture::Song song;
  song.title = "simple";
  song.tracks[0] = e2e::track(0, {fixture::programChange(5), fixture::controlChange(10, 20),
                                  fixture::note(60, 48, 40, 100), fixture::measureEnd()});
  return song.bytes();
}

// The console summary of the simple song's run.
std::string simpleSummary() { return e2e::summaryConsole("SONG.RCP", "OUT.RCP", "", "simple"); }

// A library run with the song, the default setup beside the program and a table.
Library simpleRun(const std::string& table = "CH 1 3\r\n") {
  Library library;
  library.files.add("SONG.RCP", simpleSong());
  library.files.add("/PROG/TONEX.CM6", e2e::partSetup().bytes);
  library.files.add("TAB.TBL", table);
  library.request.names.tableFileName = "TAB";
  return library;
}

// The library gives exactly what the program writes: for each target, the example song with its
// table, part data and --smf converted in-process and by the real program.
TEST(ConversionLibrary, ConvertsTheExampleForEachTargetAsTheProgramDoes) {
  if (!fs::exists(kExamples / "DEMO.RCP")) GTEST_SKIP() << "no example at " << kExamples;
  struct Target {
    const char* option;
    TargetModule target;
  };
  for (const Target& t :
       {Target{"/3", TargetModule::kCm300}, Target{"/5", TargetModule::kCm500},
        Target{"/6", TargetModule::kCm300WithCm32p}, Target{"/E", TargetModule::kNotCm64}}) {
    SCOPED_TRACE(t.option);
    fixture::Workspace ws;
    fs::create_directory(ws.path() / "examples");
    Library library;
    for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL", "DEMO.PRT"}) {
      ws.write(std::string("examples/") + name, exampleFile(name));
      library.files.add(std::string("EXAMPLES/") + name, exampleFile(name));
    }
    fixture::RunResult program =
        ws.run({"--smf", t.option, "/Fexamples/DEMO", "/Iexamples/DEMO", "examples/DEMO", "examples/OUT"});
    ASSERT_EQ(program.status, 0) << program.out;

    library.setNames("EXAMPLES/DEMO.RCP", "EXAMPLES/OUT.RCP");
    library.request.names.inputDirectory = "EXAMPLES/";
    library.request.names.tableFileName = "EXAMPLES/DEMO";
    library.request.names.partFileName = "EXAMPLES/DEMO";
    library.request.options.targetModule = t.target;
    library.request.options.writeSmf = 1;
    Result<ConvertedFiles> converted = library.run();
    ASSERT_TRUE(converted) << library.consoleText(converted);
    // The program ends a finished run with one more empty line.
    EXPECT_EQ(library.consoleText(converted) + MessageRenderer().forConsole(asLine(TextId::kLineEnd)),
              program.out);
    EXPECT_EQ(library.warningText(), program.err);
    EXPECT_EQ(library.logText(), ws.read("examples/OUT.LOG"));
    EXPECT_EQ(fixture::asString(converted->song), ws.read("examples/OUT.RCP"));
    ASSERT_TRUE(converted->smf.has_value());
    EXPECT_EQ(fixture::asString(*converted->smf), ws.read("examples/OUT.MID"));
  }
}

TEST(ConversionLibrary, ReportsTheFilesItReadAndGivesNoMidiFileUnasked) {
  Library library = simpleRun();
  library.request.names.partFileName = "INTRO";
  library.files.add("INTRO.PRT",
                    fixture::partDataBytes({fixture::note(60, 48, 40, 100), fixture::measureEnd()}));
  Result<Conversion> begun =
      Conversion::begin(library.request, library.files, {library.console, library.warnings});
  ASSERT_TRUE(begun);
  EXPECT_EQ(begun->filesRead().song, "SONG.RCP");
  EXPECT_EQ(begun->filesRead().setup, "/PROG/TONEX.CM6");
  EXPECT_EQ(begun->filesRead().table, "TAB.TBL");
  EXPECT_EQ(begun->filesRead().partData, "INTRO.PRT");
  // Nothing of the LOG before finish(); the console has the summary and the table's progress text.
  EXPECT_EQ(library.log.text(), "");
  EXPECT_EQ(library.consoleText(Fault{}), simpleSummary() + std::string(texts::kTableReading));
  Result<ConvertedFiles> done =
      std::move(*begun).finish(library.files, {library.console, library.warnings}, library.log);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->smf.has_value());
  // The part data opens track 1; the table moved channel 1 to 3.
  const std::string track1 = e2e::trackOf(fixture::asString(done->song), 1);
  EXPECT_EQ(track1[4], 2);
  EXPECT_EQ(track1.substr(44, 8), std::string("\x3C\x30\x28\x64\xFD\x00\x00\x00", 8));
  EXPECT_TRUE(library.log.text().starts_with(e2e::logNames("SONG.RCP", "OUT.RCP", "", "simple")));
}

// Where the setup is looked for: the name /T gives (beside the song unless absolute), the one the
// song's header names beside the song, else TONEX.CM6 beside the program, else in the data folder.
TEST(ConversionLibrary, FindsTheSetupWhereTheRunLooksForIt) {
  const std::vector<std::uint8_t> setup = e2e::partSetup().bytes;
  struct Case {
    const char* name;
    std::string setupField;     // in the song's header
    std::string setupOption;    // /T
    std::string dataDirectory;  // the installed data folder
    std::vector<std::string> present;
    std::string read;  // the setup read; empty: the open message for `missing`
    std::string missing;
  } cases[] = {
      {"the song's own", "MINE.CM6", "", "", {"SONGS/MINE.CM6", "/PROG/TONEX.CM6"}, "SONGS/MINE.CM6", ""},
      {"its directory part dropped", "X\\MINE.CM6", "", "", {"SONGS/MINE.CM6"}, "SONGS/MINE.CM6", ""},
      {"/T beside the song", "MINE.CM6", "OTHER", "", {"SONGS/OTHER.CM6"}, "SONGS/OTHER.CM6", ""},
      {"/T absolute", "", "/SET/OTHER.X", "", {"/SET/OTHER.CM6"}, "/SET/OTHER.CM6", ""},
      {"beside the program first",
       "",
       "",
       "/DATA/",
       {"/PROG/TONEX.CM6", "/DATA/TONEX.CM6"},
       "/PROG/TONEX.CM6",
       ""},
      {"else in the data folder", "", "", "/DATA/", {"/DATA/TONEX.CM6"}, "/DATA/TONEX.CM6", ""},
      {"in neither", "", "", "/DATA/", {}, "", "/PROG/TONEX.CM6"},
      {"the song's missing", "MINE.CM6", "", "", {"/PROG/TONEX.CM6"}, "", "SONGS/MINE.CM6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Song song;
    song.setupField = c.setupField;
    Library library;
    library.setNames("SONGS/SONG.RCP", "OUT.RCP");
    library.request.names.inputDirectory = "SONGS/";
    library.request.names.dataDirectory = c.dataDirectory;
    library.request.names.setupFileName = c.setupOption;
    library.files.add("SONGS/SONG.RCP", song.bytes());
    for (const std::string& name : c.present) library.files.add(name, setup);
    Result<Conversion> begun =
        Conversion::begin(library.request, library.files, {library.console, library.warnings});
    if (c.read.empty()) {
      ASSERT_FALSE(begun);
      EXPECT_EQ(library.consoleText(Fault{begun.fault()}), formatText(texts::kOpenFailed, c.missing.c_str()));
      EXPECT_EQ(library.console.messages().size(), 0u);  // before the summary
    } else {
      ASSERT_TRUE(begun) << library.consoleText(Fault{begun.fault()});
      EXPECT_EQ(begun->filesRead().setup, c.read);
    }
  }
}

// A bare table name not found as it is, is read from the installed tables; found in neither, the
// warning names both places and the table's access message ends the run after the summary.
TEST(ConversionLibrary, LooksForABareTableAmongTheInstalledOnes) {
  Library installed = simpleRun();
  installed.request.names.tableFileName = "GS";
  installed.request.names.dataDirectory = "/DATA/";
  installed.files.add("/DATA/tables/GS.TBL", "CH 1 4\r\n");
  Result<ConvertedFiles> found = installed.run();
  ASSERT_TRUE(found);
  EXPECT_EQ(e2e::trackOf(fixture::asString(found->song), 1)[4], 3);
  EXPECT_EQ(installed.warningText(), "");

  Library nowhere = simpleRun();
  nowhere.request.names.tableFileName = "GS";
  nowhere.request.names.dataDirectory = "/DATA/";
  Result<ConvertedFiles> missing = nowhere.run();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.fault().status, 1);
  EXPECT_EQ(nowhere.consoleText(missing), simpleSummary() + formatText(texts::kTableNotAccessible, "GS.TBL"));
  EXPECT_EQ(nowhere.warningText(),
            "tonex: " + formatText(texts::kTableNotInTablesFolder, "GS.TBL", "/DATA/tables/") + "\n");
  EXPECT_EQ(nowhere.log.text(), "");
}

// Each fault comes back as a value: the console as far as the run went, then the fault's message,
// status 1, and the LOG as far as it was written.
TEST(ConversionLibrary, FaultsComeBackWithTheConsoleAndTheLogAsFarAsTheyWent) {
  const std::string summary = simpleSummary();
  const std::string reading(texts::kTableReading);
  struct Case {
    const char* name;
    std::function<void(Library&)> damage;
    std::string console;  // the whole console, the fault's message included
  } cases[] = {
      {"no song", [](Library& l) { l.files = MemoryFileReader(); },
       formatText(texts::kOpenFailed, "SONG.RCP")},
      {"a song whose read failed",
       [](Library& l) { l.files.addFaulty("SONG.RCP", FileFault::kReadError, simpleSong()); },
       formatText(texts::kReadFailed, "SONG.RCP")},
      {"a damaged setup",
       [](Library& l) {
         std::vector<std::uint8_t> cut = e2e::partSetup().bytes;
         cut.resize(cut.size() - 1);
         l.files.add("/PROG/TONEX.CM6", cut);
       },
       formatText(texts::kReadFailed, "/PROG/TONEX.CM6")},
      {"a setup that cannot be opened",
       [](Library& l) { l.files.addFaulty("/PROG/TONEX.CM6", FileFault::kCannotOpen); },
       formatText(texts::kOpenFailed, "/PROG/TONEX.CM6")},
      {"part data that is none",
       [](Library& l) {
         l.request.names.partFileName = "P";
         l.files.add("P.PRT", "NOT PART DATA");
       },
       formatText(texts::kNotPrtFile, "P.PRT")},
      {"part data cut short",
       [](Library& l) {
         l.request.names.partFileName = "P";
         std::vector<std::uint8_t> part = fixture::partDataBytes({fixture::note(60, 48, 40, 100)});
         part.pop_back();
         l.files.add("P.PRT", part);
       },
       formatText(texts::kReadFailed, "P.PRT")},
      {"a missing table", [](Library& l) { l.request.names.tableFileName = "NONE"; },
       summary + formatText(texts::kTableNotAccessible, "NONE.TBL")},
      {"a table too large", [](Library& l) { l.files.addFaulty("TAB.TBL", FileFault::kTooLarge); },
       summary + formatText(texts::kTableNotAccessible, "TAB.TBL")},
      {"a faulty table line", [](Library& l) { l.files.add("TAB.TBL", "CH 1 2\r\nCH 99 1\r\n"); },
       summary + reading + formatText(texts::kTableContentBad, "TAB.TBL", 2, "CH 99 1")},
      {"a table whose read failed after a line",
       [](Library& l) {
         l.files.addFaulty("TAB.TBL", FileFault::kReadError, {'C', 'H', ' ', '1', ' ', '2', '\n'});
       },
       summary + reading + formatText(texts::kTableNotAccessible, "TAB.TBL")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library = simpleRun();
    c.damage(library);
    Result<ConvertedFiles> result = library.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().status, 1);
    EXPECT_EQ(library.consoleText(result), c.console);
    EXPECT_EQ(library.log.text(), "");
  }
}

// A LOG output that cannot write ends the conversion at its place: the fault it gave back comes
// back, after the console lines written before it and before any later one.
TEST(ConversionLibrary, ALogThatCannotBeWrittenEndsTheConversionAtItsPlace) {
  // Fails the first write that holds `mark`.
  class FailingLog final : public LogOutput {
   public:
    explicit FailingLog(std::string mark) : mark_(std::move(mark)) {}
    std::optional<Fault> append(std::string_view cp932) override {
      if (cp932.find(mark_) == std::string_view::npos) return std::nullopt;
      return Fault{1, {message(TextId::kWriteFailed, asName("OUT.LOG"))}, {}};
    }

   private:
    std::string mark_;
  };
  const std::string fault = formatText(texts::kWriteFailed, "OUT.LOG");
  const std::string summary = simpleSummary() + std::string(texts::kTableReading);
  struct Case {
    const char* mark;
    std::string console;
  } cases[] = {
      {"TONEX.EXE", summary + fault},  // the LOG header's first line: nothing of the pre-scan is shown
      {"Truck No. 2", summary + e2e::prescanConsole() + std::string(texts::kConvertStart) +
                          formatText(texts::kTrackNumber, 1) + formatText(texts::kTrackNumber, 2) + fault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    Library library = simpleRun();
    Result<Conversion> begun =
        Conversion::begin(library.request, library.files, {library.console, library.warnings});
    ASSERT_TRUE(begun);
    FailingLog log(c.mark);
    Result<ConvertedFiles> done =
        std::move(*begun).finish(library.files, {library.console, library.warnings}, log);
    ASSERT_FALSE(done);
    EXPECT_EQ(library.consoleText(done), c.console);
  }
}

// With --smf the MIDI file carries the setup the output song's header names; one that cannot be read
// is left out with a warning, and a song whose timing cannot be known ends the run after its LOG.
TEST(ConversionLibrary, MidiFileSetupsAreReadThroughTheReader) {
  fixture::Song song;
  song.setupField = "SET.CM6";
  song.tracks[0] = e2e::track(0, {fixture::note(60, 48, 40, 100), fixture::measureEnd()});
  auto timed = [](const fixture::Song& s) {
    std::vector<std::uint8_t> bytes = s.bytes();
    bytes[0x1C0] = 48;  // the timebase
    return bytes;
  };
  Library library;
  library.files.add("SONG.RCP", timed(song));
  library.files.add("SET.CM6", e2e::partSetup().bytes);
  library.request.options.targetModule = TargetModule::kCm500;  // keeps the header's setup name
  library.request.options.writeSmf = 1;
  Result<ConvertedFiles> withSetup = library.run();
  ASSERT_TRUE(withSetup) << library.consoleText(withSetup);
  ASSERT_TRUE(withSetup->smf.has_value());
  const std::size_t withSetupSize = withSetup->smf->size();

  library.files.addFaulty("SET.CM6", FileFault::kReadError, e2e::partSetup().bytes);
  library.request.options.targetModule = TargetModule::kNotCm64;  // no setup read for the conversion
  Result<ConvertedFiles> without = library.run();
  ASSERT_TRUE(without);
  EXPECT_EQ(library.warningText(), "tonex: " + formatText(texts::kSmfSetupUnreadable, "SET.CM6") + "\n");
  EXPECT_LT(without->smf->size(), withSetupSize);

  library.files.add("SONG.RCP", song.bytes());  // a timebase of 0
  Result<ConvertedFiles> unknown = library.run();
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(library.consoleText(unknown).ends_with(formatText(texts::kSmfTimingUnknown, "SONG.RCP")));
  EXPECT_NE(library.log.text(), "");
}

}  // namespace
}  // namespace tonex

namespace tonex {
namespace {

// A request with nothing but its names is the program's run without options: the same console, song
// and LOG as `tonex SONG OUT` in a folder of the same files (the table corrects the pans on the
// setup's channels and moves no channel).
TEST(ConversionLibrary, ARequestWithOnlyNamesIsTheRunWithoutOptions) {
  fixture::Workspace space;
  for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL"}) space.write(name, exampleFile(name));
  const fixture::RunResult program = space.run({"/FDEMO", "DEMO", "OUT"});
  ASSERT_EQ(program.status, 0) << program.out;

  ConversionRequest request;
  request.names.inputName = "DEMO.RCP";
  request.names.outputName = "OUT.RCP";
  request.names.tableFileName = "DEMO";
  MemoryFileReader files;
  for (const char* name : {"DEMO.RCP", "DEMO.CM6", "DEMO.TBL"}) files.add(name, exampleFile(name));
  MessageList console;
  MessageList warnings;
  LogText log;
  Result<ConvertedFiles> done = convertSong(request, files, {console, warnings}, log);
  ASSERT_TRUE(done);
  const MessageRenderer renderer;
  std::string shown;
  for (const Message& line : console.messages()) shown += renderer.forConsole(line);
  EXPECT_EQ(shown + renderer.forConsole(finalLine()), program.out);
  EXPECT_EQ(fixture::asString(done->song), space.read("OUT.RCP"));
  EXPECT_EQ(fixture::crlf(log.text()), space.read("OUT.LOG"));
  EXPECT_FALSE(done->smf.has_value());
}

// finish() consumes a conversion: it cannot be called on one that is not an rvalue.
template <typename C>
concept FinishableInPlace = requires(C& conversion, FileReader& files, const ConversionSinks& sinks,
                                     LogOutput& log) {
  conversion.finish(files, sinks, log);
};
static_assert(!FinishableInPlace<Conversion>);
static_assert(!FinishableInPlace<Run>);

}  // namespace
}  // namespace tonex
