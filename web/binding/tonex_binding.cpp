// The module of the page: convert(request) and run(request), each a run of the library's command
// core (convert/invocation.h, convert/run.h) in one folder of the request's files held in memory,
// every question answered Y, as `tonex` runs in a folder holding the same files. convert() maps its
// typed options onto the invocation; run() reads the command line's own arguments. Each gives back
// the console text, the files the run wrote by name and the report (web/README.md describes the
// request and the result). Nothing is written anywhere.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/channel.h"
#include "base/cp932.h"
#include "base/fault.h"
#include "base/file_name.h"
#include "base/texts.h"
#include "convert/conversion.h"
#include "convert/invocation.h"
#include "convert/run.h"
#include "convert/setup_name.h"
#include "page/report_builder.h"
#include "song/rcp_layout.h"
#include "text/message_renderer.h"

namespace tonex {
namespace {

using emscripten::val;

// The default setup lies beside the program, as the command line's does; the songs' folder is the
// current one.
constexpr std::string_view kProgramDirectory = "/TONEX/";
constexpr std::string_view kDefaultSetupName = "TONEX.CM6";

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toUpperAscii(c);
  return out;
}

// One folder of files whose names are compared without regard to case (a to z), as the disk's are.
class FolderReader final : public FileReader {
 public:
  void add(std::string_view name, std::vector<std::uint8_t> bytes) {
    files_.add(upperCased(name), std::move(bytes));
  }
  bool has(std::string_view name) {
    return files_.read(upperCased(name), 0, ReadExtent::kStart).fault != FileFault::kNotFound;
  }
  FileContent read(const std::string& name, std::size_t limit, ReadExtent extent) override {
    return files_.read(upperCased(name), limit, extent);
  }

 private:
  MemoryFileReader files_;
};

std::vector<std::uint8_t> bytesOf(const val& file) {
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(file["bytes"]);
}

bool given(const val& file) { return !file.isUndefined() && !file.isNull(); }

// The console as the command line shows it under a UTF-8 locale, not at a terminal, with standard
// error written into the same stream (`2>&1`).
class ConsoleText final {
 public:
  explicit ConsoleText(const MessageRenderer& renderer) : renderer_(renderer) {}
  void write(const Message& message) { text_ += renderer_.forConsole(message); }
  void warn(const Message& message) { text_ += renderer_.forStandardError(message); }
  const std::string& text() const { return text_; }

 private:
  const MessageRenderer& renderer_;
  std::string text_;
};

class ConsoleOut final : public MessageSink {
 public:
  explicit ConsoleOut(ConsoleText& console) : console_(console) {}
  void write(const Message& message) override { console_.write(message); }

 private:
  ConsoleText& console_;
};

class ConsoleWarnings final : public MessageSink {
 public:
  explicit ConsoleWarnings(ConsoleText& console) : console_(console) {}
  void write(const Message& message) override { console_.warn(message); }

 private:
  ConsoleText& console_;
};

// The LOG as the LOG file holds it: every "\n" written as CR LF. It never fails.
class LogBytes final : public LogOutput {
 public:
  std::optional<Fault> append(std::string_view cp932) override {
    for (char c : cp932) {
      if (c == '\n') bytes_.push_back('\r');
      bytes_.push_back(static_cast<std::uint8_t>(c));
    }
    return std::nullopt;
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The folder holds files and no directory: an argument "/X/..." is never a path.
class NoDirectories final : public DirectoryProbe {
 public:
  bool isDirectory(std::string_view) override { return false; }
  bool existsAsTyped(std::string_view) override { return false; }
};

// The run's host in the folder: it holds files and no directory, none of them read-only, a name is its
// own identity (names compared without regard to case), and every question is answered Y as --yes answers it.
class FolderHost final : public RunHost {
 public:
  FolderHost(FolderReader& folder, ConsoleText& console, const MessageRenderer& renderer)
      : folder_(folder), console_(console), renderer_(renderer) {}

  bool isDirectory(std::string_view) override { return false; }
  bool existsAsTyped(std::string_view) override { return false; }
  bool isRegularFile(const std::string& name) override { return folder_.has(name); }
  std::string fullPath(const std::string& name) override { return upperCased(name); }
  bool sameFullPath(const std::string& fullPathA, const std::string& fullPathB) override {
    return fullPathA == fullPathB;
  }
  bool sameFile(const std::string& nameA, const std::string& nameB) override {
    return upperCased(nameA) == upperCased(nameB);
  }
  // Every file of the folder, and every new name, may be written: it holds no read-only file.
  std::optional<std::string> refusalToWrite(const std::string&) override { return std::nullopt; }
  bool confirm(const Message& question) override {
    console_.write(question);
    console_.write(message(TextId::kLineEnd));
    return true;
  }
  std::string nameForLog(const std::string& name) override { return renderer_.nameForLog(name); }

 private:
  FolderReader& folder_;
  ConsoleText& console_;
  const MessageRenderer& renderer_;
};

// The setup file name that the song's header names (its final component), empty when none.
std::string headerSetupName(const std::vector<std::uint8_t>& song) {
  if (song.size() < kRcpHeaderSize) return {};
  RcpHeader header{};
  std::copy_n(song.begin(), kRcpHeaderSize, header.begin());
  return finalNameComponent(setupFieldName(header));
}

// --- The report: JSON text for all but the tracks' changes, notes and program changes, which go as
// flat numbers.

void appendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendText(std::string& out, std::string_view cp932) { appendJsonString(out, utf8FromCp932(cp932)); }

std::string jsonNumber(const std::optional<int>& value) { return value ? std::to_string(*value) : "null"; }

// `numbers` as a JSON array.
template <typename Number>
void appendNumbers(std::string& out, const std::vector<Number>& numbers) {
  out += '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i != 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  out += ']';
}

std::string reportJson(const ConversionReport& report) {
  std::string out = "{\"timebase\":" + std::to_string(report.timebase) +
                    ",\"endTick\":" + std::to_string(report.endTick) + ",\"measures\":";
  appendNumbers(out, report.measures);
  out += ",\"introMeasures\":" + std::to_string(report.introMeasures) + ",\"leftChannels\":";
  appendNumbers(out, report.leftChannels);
  out += ",\"tracks\":[";
  bool firstTrack = true;
  for (const ReportTrack& track : report.tracks) {
    if (!firstTrack) out += ',';
    firstTrack = false;
    out += "{\"number\":" + std::to_string(track.number) +
           ",\"channelBefore\":" + std::to_string(track.channelBefore) +
           ",\"channelAfter\":" + std::to_string(track.channelAfter) + ",\"memo\":";
    appendText(out, track.memo);
    out += '}';
  }
  out += "],\"timbres\":[";
  for (std::size_t i = 0; i < report.timbres.size(); ++i) {
    const ReportTimbre& timbre = report.timbres[i];
    if (i != 0) out += ',';
    const char* kind = timbre.kind == TimbreKind::kRhythm ? "rhythm"
                       : timbre.kind == TimbreKind::kLa   ? "la"
                                                          : "pcm";
    out +=
        std::string("{\"kind\":\"") + kind + "\",\"value\":" + std::to_string(timbre.value) + ",\"letter\":";
    appendText(out, std::string_view(&timbre.letter, 1));
    out += ",\"number\":" + std::to_string(timbre.number) + ",\"name\":";
    appendText(out, timbre.name);
    out += ",\"new\":" + std::to_string(timbre.newValue) + ",\"bank\":" + jsonNumber(timbre.bank) + '}';
  }
  out += "]}";
  return out;
}

// Each track's changes, six numbers a change (measure, channel, kind: 0 program and 1 pan, old, new,
// bank or -1), notes, five numbers a note (tick, length, key, velocity, channel), and program changes,
// four a change (tick, channel, program, bank or -1): handed to the page as one Float64Array each.
struct FlatTrack {
  std::vector<double> changes;
  std::vector<double> notes;
  std::vector<double> programs;
};

std::vector<FlatTrack> flatTracks(const ConversionReport& report) {
  std::vector<FlatTrack> flat;
  flat.reserve(report.tracks.size());
  for (const ReportTrack& track : report.tracks) {
    FlatTrack& numbers = flat.emplace_back();
    numbers.changes.reserve(track.changes.size() * 6);
    for (const ReportChange& change : track.changes) {
      numbers.changes.insert(
          numbers.changes.end(),
          {static_cast<double>(change.measure), static_cast<double>(change.channel),
           change.program ? 0.0 : 1.0, static_cast<double>(change.oldValue),
           static_cast<double>(change.newValue), static_cast<double>(change.bank.value_or(-1))});
    }
    numbers.notes.reserve(track.notes.size() * 5);
    for (const ReportNote& note : track.notes) {
      numbers.notes.insert(
          numbers.notes.end(),
          {static_cast<double>(note.tick), static_cast<double>(note.length), static_cast<double>(note.key),
           static_cast<double>(note.velocity), static_cast<double>(note.channel)});
    }
    numbers.programs.reserve(track.programs.size() * 4);
    for (const ReportProgram& program : track.programs) {
      numbers.programs.insert(
          numbers.programs.end(),
          {static_cast<double>(program.tick), static_cast<double>(program.channel),
           static_cast<double>(program.program), static_cast<double>(program.bank.value_or(-1))});
    }
  }
  return flat;
}

// --- The run.

// A file the run wrote, by its name; the bytes stay alive until the next call, for the views handed
// out.
struct WrittenFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The name of each text, TextId's order (base/texts.def): a fault's identity for the page.
constexpr std::string_view kTextNames[] = {
#define TONEX_TEXT(name, ...) std::string_view(#name).substr(1),
#include "base/texts.def"
#undef TONEX_TEXT
};

// A fault as a value: the name of its first message and what it shows, without the surrounding line ends.
struct FaultShown {
  std::string id;
  std::string text;
};

FaultShown faultShown(const Fault& fault, const MessageRenderer& renderer) {
  FaultShown shown;
  for (const Message& part : fault.console) {
    if (shown.id.empty() && part.id != TextId::kLineEnd)
      shown.id = kTextNames[static_cast<std::size_t>(part.id)];
    shown.text += renderer.forConsole(part);
  }
  if (fault.diagnostic) {
    if (shown.id.empty()) shown.id = kTextNames[static_cast<std::size_t>(fault.diagnostic->id)];
    shown.text += renderer.forStandardError(*fault.diagnostic);
  }
  const std::size_t first = shown.text.find_first_not_of("\r\n");
  const std::size_t end = shown.text.find_last_not_of("\r\n");
  shown.text = first == std::string::npos ? std::string() : shown.text.substr(first, end - first + 1);
  return shown;
}

// What a run gives back.
struct Outcome {
  int status = 0;
  std::optional<FaultShown> fault;  // a run that ended with status 1
  std::string console;
  std::optional<WrittenFile> song;
  std::optional<WrittenFile> log;
  std::optional<WrittenFile> midi;
  std::optional<std::string> report;
  std::vector<FlatTrack> reportTracks;
};

Outcome last;

// The run as the command line makes it, the files in `folder`: the invocation's warnings and end,
// the run settled and begun by the library, the outputs made in memory. A LOG that did not exist is
// given back with what was written up to a fault, as the program leaves it.
Outcome runInFolder(const Invocation& invocation, FolderReader& folder, const MessageRenderer& renderer) {
  Outcome outcome;
  ConsoleText console(renderer);
  ConsoleOut out(console);
  ConsoleWarnings warnings(console);
  const ConversionSinks sinks{out, warnings};
  FolderHost host(folder, console, renderer);
  auto ended = [&](const Fault& fault) {
    for (const Message& shown : fault.console) console.write(shown);
    if (fault.diagnostic) console.warn(*fault.diagnostic);
    outcome.status = fault.status;
    if (fault.status != 0) outcome.fault = faultShown(fault, renderer);
    outcome.console = console.text();
    return outcome;
  };

  for (const Message& warning : invocation.warnings) console.warn(warning);
  if (invocation.end) return ended(*invocation.end);
  const ProgramPlace place{std::string(kProgramDirectory), std::string()};
  Result<Run> run = Run::begin(invocation, place, host, folder, sinks);
  if (!run) return ended(run.fault());
  const RunOutputs outputs = run->outputs();
  LogBytes log;
  ReportBuilder report;
  Result<ConvertedFiles> converted = std::move(*run).finish(folder, sinks, log, &report);
  if (!converted) {
    if (!folder.has(outputs.log)) outcome.log = WrittenFile{outputs.log, std::move(log.bytes())};
    return ended(converted.fault());
  }
  outcome.log = WrittenFile{outputs.log, std::move(log.bytes())};
  if (outputs.song) outcome.song = WrittenFile{*outputs.song, std::move(converted->song)};
  if (outputs.smf && converted->smf) outcome.midi = WrittenFile{*outputs.smf, std::move(*converted->smf)};
  outcome.report = reportJson(report.report());
  outcome.reportTracks = flatTracks(report.report());
  console.write(finalLine());
  outcome.console = console.text();
  return outcome;
}

val bytesView(const std::optional<WrittenFile>& file) {
  if (!file) return val::undefined();
  return val(emscripten::typed_memory_view(file->bytes.size(), file->bytes.data()));
}

MessageRenderer rendererFor(const val& language) {
  ConsoleForm form;
  form.language = given(language) && language.as<std::string>() == "en" ? ConsoleLanguage::English
                                                                        : ConsoleLanguage::Original;
  form.codeset = "UTF-8";
  form.clearScreen = false;
  return MessageRenderer(form);
}

// The default setup beside the program and the song, table and part data under their names.
std::vector<std::uint8_t> addFiles(const val& files, FolderReader& folder) {
  const val defaultSetup = files["defaultSetup"];
  if (given(defaultSetup)) {
    folder.add(std::string(kProgramDirectory) + std::string(kDefaultSetupName), bytesOf(defaultSetup));
  }
  std::vector<std::uint8_t> song = bytesOf(files["song"]);
  folder.add(files["song"]["name"].as<std::string>(), song);
  for (const char* role : {"table", "part"}) {
    const val file = files[role];
    if (given(file)) folder.add(file["name"].as<std::string>(), bytesOf(file));
  }
  return song;
}

val resultOf(Outcome outcome) {
  last = std::move(outcome);
  val result = val::object();
  result.set("status", last.status);
  result.set("console", last.console);
  if (last.fault) {
    val fault = val::object();
    fault.set("id", last.fault->id);
    fault.set("text", last.fault->text);
    result.set("fault", fault);
  }
  // The numbers first: what they allocate may grow the memory, which would detach the views below.
  if (last.report) {
    // Copies out of the module's memory, which the worker hands to the page without copying again.
    const val float64Array = val::global("Float64Array");
    const auto numbers = [&](const std::vector<double>& values) {
      return float64Array.new_(emscripten::typed_memory_view(values.size(), values.data()));
    };
    val changes = val::array();
    val notes = val::array();
    val programs = val::array();
    const std::vector<FlatTrack> tracks = std::move(last.reportTracks);
    for (const FlatTrack& track : tracks) {
      changes.call<void>("push", numbers(track.changes));
      notes.call<void>("push", numbers(track.notes));
      programs.call<void>("push", numbers(track.programs));
    }
    result.set("reportChanges", changes);
    result.set("reportNotes", notes);
    result.set("reportPrograms", programs);
  }
  result.set("song", bytesView(last.song));
  result.set("log", bytesView(last.log));
  result.set("midi", bytesView(last.midi));
  result.set("report", last.report ? val(*last.report) : val::undefined());
  val written = val::object();
  for (const std::optional<WrittenFile>* file : {&last.song, &last.log, &last.midi}) {
    if (*file) written.set((*file)->name, bytesView(*file));
  }
  result.set("files", written);
  return result;
}

// The base name of a file of the request (as tonex.js names it: BASE and the extension of its kind).
std::string baseOf(const val& file) {
  const std::string name = file["name"].as<std::string>();
  return name.substr(0, name.rfind('.'));
}

// convert(): the typed options onto the invocation, as `tonex --yes` with them reads it.
val convert(const val& request) {
  last = Outcome{};
  const val files = request["files"];
  const val options = request["options"];
  const MessageRenderer renderer = rendererFor(options["language"]);
  FolderReader folder;
  const std::vector<std::uint8_t> song = addFiles(files, folder);

  Invocation invocation;
  RunOptions& o = invocation.options;
  const std::string target = options["target"].as<std::string>();
  o.targetModule = target == "cm500"         ? TargetModule::kCm500
                   : target == "cm300+cm32p" ? TargetModule::kCm300WithCm32p
                   : target == "not-cm64"    ? TargetModule::kNotCm64
                                             : TargetModule::kCm300;
  const std::string pan = options["pan"].as<std::string>();
  o.panMode = pan == "off" ? PanMode::kPass : pan == "all" ? PanMode::kAllChannels : PanMode::kSetupChannels;
  o.swapPorts = options["swapPorts"].as<bool>() ? 1 : 0;
  o.tableChannelShift = options["rsChannels"].as<bool>() ? kPortChannels : 0;
  o.writeSmf = options["smf"].as<bool>() ? 1 : 0;
  o.cardNumber = static_cast<std::int16_t>(options["card"].as<int>());
  o.answerYes = 1;
  FileNames& names = invocation.names;
  names.inputName = upperCased(baseOf(files["song"]));
  names.outputName = upperCased(options["output"].as<std::string>());
  if (given(files["table"])) names.tableFileName = upperCased(baseOf(files["table"]));
  if (given(files["part"])) names.partFileName = upperCased(baseOf(files["part"]));
  const val setup = files["setup"];
  if (given(setup)) {
    if (options["setupGiven"].as<bool>()) {
      // Given as /T it keeps its name; otherwise it stands for the file the song's header names.
      folder.add(setup["name"].as<std::string>(), bytesOf(setup));
      names.setupFileName = upperCased(baseOf(setup));
    } else if (const std::string header = headerSetupName(song); !header.empty()) {
      folder.add(header, bytesOf(setup));
    }
  }
  return resultOf(runInFolder(invocation, folder, renderer));
}

// run(): the command line's own arguments, read by the library, in a folder of the files under their
// own names.
val run(const val& request) {
  last = Outcome{};
  const val files = request["files"];
  const MessageRenderer renderer = rendererFor(request["language"]);
  FolderReader folder;
  addFiles(files, folder);
  if (given(files["setup"])) folder.add(files["setup"]["name"].as<std::string>(), bytesOf(files["setup"]));

  std::vector<std::string> args;
  const val list = request["args"];
  const auto count = list["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) args.push_back(list[i].as<std::string>());
  NoDirectories probe;
  return resultOf(runInFolder(parseArguments(args, probe, NameCharacters::kLocale), folder, renderer));
}

}  // namespace
}  // namespace tonex

EMSCRIPTEN_BINDINGS(tonex) {
  emscripten::function("convert", &tonex::convert);
  emscripten::function("run", &tonex::run);
}
