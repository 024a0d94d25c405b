// The module of the page: one function, convert(request), that runs the conversion library as
// `tonex --yes [--smf] [options] [/FTABLE] SONG OUTPUT` runs in a folder holding the request's files,
// and gives back the console text, the three files and the report (web/README.md describes the
// request and the result). Nothing is written anywhere; the files are read from memory.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/cp932.h"
#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "convert/conversion.h"
#include "convert/setup_name.h"
#include "platform/message_renderer.h"
#include "song/rcp_layout.h"

namespace tonex {
namespace {

using emscripten::val;

// The default setup lies beside the program, as the command line's does; the songs' folder is the
// current one.
constexpr std::string_view kProgramDirectory = "/TONEX/";
constexpr std::string_view kDefaultSetupName = "TONEX.CM6";
constexpr int kPortChannels = 16;
constexpr std::uint16_t kSecondPortShift = 16;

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

// The LOG as the LOG file holds it: every "\n" written as CR LF.
class LogBytes final : public LogSink {
 public:
  void write(std::string_view cp932) override {
    for (char c : cp932) {
      if (c == '\n') bytes_.push_back('\r');
      bytes_.push_back(static_cast<std::uint8_t>(c));
    }
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The run's options and names from its arguments, as the command line reads the ones the page
// makes: long options, /x options and the two file names, "--" ending the options.
struct Arguments {
  RunOptions options;
  FileNames names;
  ConversionTable start;
  std::vector<Message> warnings;
};

Arguments argumentsOf(const std::vector<std::string>& args) {
  Arguments a;
  resetConversionTable(a.start);
  a.options.panMode = PanMode::kSetupChannels;
  bool optionsEnded = false;
  int fileNames = 0;
  for (const std::string& given : args) {
    const std::string argument = upperCased(given);
    if (!optionsEnded) {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (argument == "--YES") {
        a.options.answerYes = 1;
        continue;
      }
      if (argument == "--SMF") {
        a.options.writeSmf = 1;
        continue;
      }
      if (argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-')) {
        const std::string rest = argument.substr(2);
        switch (argument[1]) {
          case '3':
            a.options.targetModule = TargetModule::kCm300;
            break;
          case '5':
            a.options.targetModule = TargetModule::kCm500;
            break;
          case '6':
            a.options.targetModule = TargetModule::kCm300WithCm32p;
            break;
          case 'E':
            a.options.targetModule = TargetModule::kNotCm64;
            break;
          case 'C': {
            const int card = std::atoi(rest.c_str());
            if (card < 1 || card > 99) fail(TextId::kBadCardNumber);
            a.options.cardNumber = static_cast<std::int16_t>(card);
            break;
          }
          case 'F':
            if (rest.empty()) fail(asLine(TextId::kNoTableFileName));
            a.names.tableFileName = rest;
            break;
          case 'I':
            if (rest.empty()) fail(asLine(TextId::kNoPartFileName));
            a.names.partFileName = rest;
            break;
          case 'T':
            if (rest.empty()) fail(asLine(TextId::kNoSetupFileName));
            a.names.setupFileName = rest;
            break;
          case 'P':
            a.options.panMode = !rest.empty() && rest[0] == '2' ? PanMode::kAllChannels : PanMode::kPass;
            break;
          case 'R':
            a.options.tableChannelShift = kSecondPortShift;
            break;
          case 'S':
            for (int channel = 1; channel <= kPortChannels; ++channel) {
              a.start.channelMap[channel] = static_cast<std::uint8_t>(channel + kPortChannels);
              a.start.channelMap[channel + kPortChannels] = static_cast<std::uint8_t>(channel);
            }
            break;
          default:
            a.warnings.push_back(message(TextId::kOptionPassedOver, asName(given)));
            break;
        }
        continue;
      }
    }
    if (fileNames++ == 0) {
      a.names.inputName = argument;
    } else {
      a.names.outputName = argument;
    }
  }
  return a;
}

// The setup file name that the song's header names (its final component), empty when none.
std::string headerSetupName(const std::vector<std::uint8_t>& song) {
  if (song.size() < kRcpHeaderSize) return {};
  RcpHeader header{};
  std::copy_n(song.begin(), kRcpHeaderSize, header.begin());
  return finalNameComponent(setupFieldName(header));
}

// --- The report as JSON text.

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

std::string reportJson(const ConversionReport& report) {
  std::string out = "{\"timebase\":" + std::to_string(report.timebase) +
                    ",\"endTick\":" + std::to_string(report.endTick) + ",\"measures\":[";
  for (std::size_t i = 0; i < report.measures.size(); ++i) {
    if (i != 0) out += ',';
    out += std::to_string(report.measures[i]);
  }
  out += "],\"introMeasures\":" + std::to_string(report.introMeasures) + ",\"tracks\":[";
  bool firstTrack = true;
  for (const ReportTrack& track : report.tracks) {
    if (!firstTrack) out += ',';
    firstTrack = false;
    out += "{\"number\":" + std::to_string(track.number) +
           ",\"channelBefore\":" + std::to_string(track.channelBefore) +
           ",\"channelAfter\":" + std::to_string(track.channelAfter) + ",\"memo\":";
    appendText(out, track.memo);
    out += ",\"changes\":[";
    for (std::size_t i = 0; i < track.changes.size(); ++i) {
      const ReportChange& change = track.changes[i];
      if (i != 0) out += ',';
      out += "{\"measure\":" + std::to_string(change.measure) +
             ",\"channel\":" + std::to_string(change.channel) +
             ",\"kind\":" + (change.program ? "\"program\"" : "\"pan\"") + ",\"old\":";
      appendText(out, change.oldValue);
      out += ",\"new\":";
      appendText(out, change.newValue);
      out += '}';
    }
    out += "],\"notes\":[";
    for (std::size_t i = 0; i < track.notes.size(); ++i) {
      const ReportNote& note = track.notes[i];
      if (i != 0) out += ',';
      out += "{\"tick\":" + std::to_string(note.tick) + ",\"length\":" + std::to_string(note.length) +
             ",\"key\":" + std::to_string(note.key) + ",\"velocity\":" + std::to_string(note.velocity) +
             ",\"channel\":" + std::to_string(note.channel) + '}';
    }
    out += "],\"programs\":[";
    for (std::size_t i = 0; i < track.programs.size(); ++i) {
      const ReportProgram& program = track.programs[i];
      if (i != 0) out += ',';
      out += "{\"tick\":" + std::to_string(program.tick) + ",\"channel\":" + std::to_string(program.channel) +
             ",\"program\":" + std::to_string(program.program) +
             ",\"bank\":" + (program.bank < 0 ? std::string("null") : std::to_string(program.bank)) + '}';
    }
    out += "]}";
  }
  out += "],\"timbres\":[";
  for (std::size_t i = 0; i < report.timbres.size(); ++i) {
    const ReportTimbre& timbre = report.timbres[i];
    if (i != 0) out += ',';
    const char* kind = timbre.kind == TimbreKind::kRhythm ? "rhythm"
                       : timbre.kind == TimbreKind::kLa   ? "la"
                                                          : "pcm";
    out +=
        std::string("{\"kind\":\"") + kind + "\",\"value\":" + std::to_string(timbre.value) + ",\"timbre\":";
    appendText(out, timbre.timbre);
    out += ",\"new\":";
    appendText(out, timbre.newValue);
    out += '}';
  }
  out += "]}";
  return out;
}

// --- The run.

// What a run gives back; the byte arrays stay alive until the next call, for the views handed out.
struct Outcome {
  int status = 0;
  std::string console;
  std::optional<std::vector<std::uint8_t>> song;
  std::optional<std::vector<std::uint8_t>> log;
  std::optional<std::vector<std::uint8_t>> midi;
  std::optional<std::string> report;
};

Outcome last;

// The run as the command line's run driver and conversion job make it, files in `folder`.
void runConversion(Arguments& a, FolderReader& folder, const MessageRenderer& renderer, ConsoleText& console,
                   Outcome& outcome) {
  FileNames& names = a.names;
  if (names.tableFileName.empty() && a.options.cardNumber != 0) fail(asLine(TextId::kCardWithoutTable));
  if (names.inputName.empty()) throw ProgramExit(1, {asLine(TextId::kNoInputName), asLine(TextId::kUsage)});
  a.options.logOnly = names.outputName.empty() ? 1 : 0;
  if (a.options.logOnly != 0) {
    console.write(message(TextId::kAskLogOnly));
    console.write(message(TextId::kLineEnd));
    if (a.options.writeSmf != 0) console.warn(message(TextId::kSmfWithoutOutput));
  }
  names.programDirectory = std::string(kProgramDirectory);
  names.inputName = withExtension(names.inputName, ".RCP");
  if (!folder.has(names.inputName)) fail(TextId::kInputNotFound, asName(names.inputName));
  const std::string smfName = withExtension(names.outputName, ".MID");
  if (a.options.logOnly == 0) {
    names.outputName = withExtension(names.outputName, ".RCP");
    if (folder.has(names.outputName)) {
      console.write(message(TextId::kAskOverwrite, asName(names.outputName)));
      console.write(message(TextId::kLineEnd));
    }
    if (upperCased(names.outputName) == upperCased(names.inputName)) fail(asLine(TextId::kSameFile));
    if (a.options.writeSmf != 0 && folder.has(smfName)) {
      console.write(message(TextId::kAskOverwrite, asName(smfName)));
      console.write(message(TextId::kLineEnd));
    }
  }

  ConversionRequest request{
      a.options,     names,  renderer.nameForLog(names.inputName), renderer.nameForLog(names.outputName),
      std::string(), a.start};
  if (!names.setupFileName.empty()) {
    request.setupOptionNameForLog = renderer.nameForLog(withExtension(names.setupFileName, ".CM6"));
  }
  ConsoleOut out(console);
  ConsoleWarnings warnings(console);
  const ConversionSinks sinks{out, warnings};
  Result<Conversion> conversion = Conversion::begin(request, folder, sinks);
  if (!conversion) {
    const Fault& fault = conversion.fault();
    throw ProgramExit(fault.status, fault.console, fault.diagnostic);
  }

  // No output may be one of the files read (the names are those of one folder).
  const std::string logName =
      withExtension(a.options.logOnly != 0 ? names.inputName : names.outputName, ".LOG");
  const FilesRead& read = conversion->filesRead();
  std::vector<std::string> sources = {read.song};
  for (const std::string* other : {&read.setup, &read.table, &read.partData}) {
    if (!other->empty()) sources.push_back(*other);
  }
  auto refuse = [&](const std::string& written) {
    for (const std::string& source : sources) {
      if (upperCased(written) == upperCased(source)) fail(asLine(TextId::kSameFile));
    }
  };
  refuse(logName);
  if (a.options.logOnly == 0) {
    sources.push_back(logName);
    refuse(names.outputName);
    if (a.options.writeSmf != 0) {
      sources.push_back(names.outputName);
      refuse(smfName);
    }
  }

  LogBytes log;
  ConversionReport report;
  Result<ConvertedFiles> converted = conversion->finish(folder, sinks, log, &report);
  outcome.log = std::move(log.bytes());
  if (!converted) {
    const Fault& fault = converted.fault();
    throw ProgramExit(fault.status, fault.console, fault.diagnostic);
  }
  if (a.options.logOnly == 0) outcome.song = std::move(converted->song);
  if (converted->smf) outcome.midi = std::move(*converted->smf);
  outcome.report = reportJson(report);
  console.write(asLine(TextId::kLineEnd));
}

val bytesView(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return val::undefined();
  return val(emscripten::typed_memory_view(bytes->size(), bytes->data()));
}

val convert(const val& request) {
  const val files = request["files"];
  const val options = request["options"];
  last = Outcome{};

  ConsoleForm form;
  form.language =
      options["language"].as<std::string>() == "en" ? ConsoleLanguage::English : ConsoleLanguage::Original;
  form.codeset = "UTF-8";
  form.clearScreen = false;
  const MessageRenderer renderer(form);
  ConsoleText console(renderer);

  FolderReader folder;
  const val defaultSetup = files["defaultSetup"];
  if (given(defaultSetup))
    folder.add(std::string(kProgramDirectory) + std::string(kDefaultSetupName), bytesOf(defaultSetup));
  std::vector<std::uint8_t> song = bytesOf(files["song"]);
  const std::string songName = files["song"]["name"].as<std::string>();
  const std::string headerSetup = headerSetupName(song);
  folder.add(songName, std::move(song));
  for (const char* role : {"table", "part"}) {
    const val file = files[role];
    if (given(file)) folder.add(file["name"].as<std::string>(), bytesOf(file));
  }
  const val setup = files["setup"];
  if (given(setup)) {
    // Given as /T it keeps its name; otherwise it stands for the file the song's header names.
    const bool setupGiven = options["setupGiven"].as<bool>();
    if (setupGiven) {
      folder.add(setup["name"].as<std::string>(), bytesOf(setup));
    } else if (!headerSetup.empty()) {
      folder.add(headerSetup, bytesOf(setup));
    }
  }

  std::vector<std::string> args;
  const val list = request["args"];
  const auto count = list["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) args.push_back(list[i].as<std::string>());

  try {
    Arguments a = argumentsOf(args);
    for (const Message& warning : a.warnings) console.warn(warning);
    runConversion(a, folder, renderer, console, last);
    last.status = 0;
  } catch (const ProgramExit& end) {
    for (const Message& shown : end.console()) console.write(shown);
    if (end.diagnostic()) console.warn(*end.diagnostic());
    last.status = end.status();
    last.song.reset();
    last.midi.reset();
    last.report.reset();
  } catch (const std::bad_alloc&) {
    console.write(message(TextId::kOutOfMemory));
    last.status = 1;
    last.song.reset();
    last.midi.reset();
    last.report.reset();
  }
  last.console = console.text();

  val result = val::object();
  result.set("status", last.status);
  result.set("console", last.console);
  result.set("song", bytesView(last.song));
  result.set("log", bytesView(last.log));
  result.set("midi", bytesView(last.midi));
  result.set("report", last.report ? val(*last.report) : val::undefined());
  return result;
}

}  // namespace
}  // namespace tonex

EMSCRIPTEN_BINDINGS(tonex) { emscripten::function("convert", &tonex::convert); }
