#include "convert/conversion.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/fault.h"
#include "base/file_name.h"
#include "base/texts.h"
#include "convert/input_files.h"
#include "convert/midi_file.h"
#include "convert/setup_name.h"
#include "printout/log_header.h"
#include "printout/log_writer.h"
#include "printout/mapping_listing.h"
#include "printout/run_summary.h"
#include "setup/cm6_reader.h"
#include "song/part_data.h"
#include "song/prescan.h"
#include "song/rcp_layout.h"
#include "song/track_conversion.h"
#include "table/table_loader.h"

namespace tonex {
namespace {

// The caller's LOG output as the stages write it: a piece it cannot take raises its fault.
class CheckedLog final : public LogSink {
 public:
  explicit CheckedLog(LogOutput& output) : output_(output) {}
  void write(std::string_view cp932) override {
    if (std::optional<Fault> fault = output_.append(cp932)) raise(*fault);
  }

 private:
  LogOutput& output_;
};

// The events told to the LOG's writer, then to the caller's observer when there is one.
class ObserverPair final : public ConversionObserver {
 public:
  ObserverPair(ConversionObserver& first, ConversionObserver* second) : first_(first), second_(second) {}
  void songBegun(const SongBegun& event) override { tell(&ConversionObserver::songBegun, event); }
  void trackBegun(const TrackBegun& event) override { tell(&ConversionObserver::trackBegun, event); }
  void changeMet(const ChangeMet& event) override { tell(&ConversionObserver::changeMet, event); }
  void changeMade(const ChangeMade& event) override { tell(&ConversionObserver::changeMade, event); }
  void listingBegun(const ListingBegun& event) override { tell(&ConversionObserver::listingBegun, event); }
  void timbreListed(const TimbreListed& event) override { tell(&ConversionObserver::timbreListed, event); }
  void noteWritten(const NoteWritten& event) override { tell(&ConversionObserver::noteWritten, event); }
  void programWritten(const ProgramWritten& event) override {
    tell(&ConversionObserver::programWritten, event);
  }
  void measureWritten(const MeasureWritten& event) override {
    tell(&ConversionObserver::measureWritten, event);
  }
  void renderingEnded(const RenderingEnded& event) override {
    tell(&ConversionObserver::renderingEnded, event);
  }

 private:
  template <typename Event>
  void tell(void (ConversionObserver::*take)(const Event&), const Event& event) {
    (first_.*take)(event);
    if (second_ != nullptr) (second_->*take)(event);
  }

  ConversionObserver& first_;
  ConversionObserver* second_;
};

// The table that the table file starts from: as made, or with /S the two ports' channels exchanged.
ConversionTable startingTable(const RunOptions& options) {
  ConversionTable table;
  if (options.swapPorts != 0) {
    for (int channel = 1; channel <= kPortChannels; ++channel) {
      table.channelMap[channel] = static_cast<std::uint8_t>(channel + kPortChannels);
      table.channelMap[channel + kPortChannels] = static_cast<std::uint8_t>(channel);
    }
  }
  return table;
}

}  // namespace

// What begin() read and settled, kept for finish().
struct Conversion::State {
  RunOptions options;
  FileNames names;  // the setup, table and part data names completed
  LogHeaderNames logNames;
  FilesRead read;
  std::optional<Song> song;  // let go once the tracks are converted
  RcpHeader outputHeader{};
  bool sourceIsCm64 = true;
  Cm6Image setup;
  PartChannels setupChannels;
  PartData part;
  ConversionTable table;
};

Conversion::Conversion(std::unique_ptr<State> state) : state_(std::move(state)) {}
Conversion::Conversion(Conversion&&) noexcept = default;
Conversion& Conversion::operator=(Conversion&&) noexcept = default;
Conversion::~Conversion() = default;

const FilesRead& Conversion::filesRead() const { return state_->read; }

Result<Conversion> Conversion::begin(const ConversionRequest& request, FileReader& files,
                                     const ConversionSinks& sinks) {
  return guarded<Conversion>([&]() {
    auto state = std::make_unique<State>();
    State& s = *state;
    s.options = request.options;
    s.names = request.names;
    FileNames& names = s.names;

    s.song = readSong(files, names.inputName);
    s.read.song = names.inputName;
    s.outputHeader = s.song->header();
    const SetupChoice choice = chooseSetupName(names.setupFileName, s.song->header(), s.options.targetModule);
    names.setupName = choice.setupName;
    s.sourceIsCm64 = choice.sourceIsCm64;
    if (s.sourceIsCm64) {
      SetupFile setup = readSetup(files, names);
      s.read.setup = std::move(setup.path);
      s.setup = setup.image;
      s.setupChannels = partChannelsOf(s.setup, s.options.targetModule, s.options.tableChannelShift);
    }
    // The CM-300 gets no setup file name; the test looks at the target alone.
    if (s.options.targetModule == TargetModule::kCm300) {
      std::fill_n(s.outputHeader.begin() + kSetupNameOffset, kSetupNameSize, std::uint8_t{0});
    }
    if (!names.partFileName.empty()) {
      names.partFileName = partDataFileName(names.partFileName);
      s.part = readPartData(files, names.partFileName);
      s.read.partData = names.partFileName;
    }
    showRunSummary(names, s.song->header(), sinks.console);

    TableFile tableFile = readTableFile(files, names.tableFileName, names.dataDirectory);
    names.tableFileName = tableFile.name;
    s.read.table = tableFile.name;
    const TableSource source{tableFile.name, s.options.cardNumber, s.options.tableChannelShift, s.setup,
                             s.setupChannels};
    s.table =
        loadTableFile(source, tableFile.content, startingTable(s.options), sinks.console, sinks.warnings);
    // Without a setup the sections know no part's channels: say why the table may change nothing.
    if (!source.fileName.empty() && !s.setup.loaded) {
      sinks.warnings.write(message(TextId::kTableWithoutSetup));
    }

    s.logNames.input = request.inputNameForLog.value_or(request.names.inputName);
    s.logNames.output = request.outputNameForLog.value_or(request.names.outputName);
    // A name from /T is the user's (converted by the caller); one from the song is code page 932.
    s.logNames.setup =
        names.setupFileName.empty()
            ? names.setupName
            : request.setupOptionNameForLog.value_or(withExtension(names.setupFileName, ".CM6"));
    return Conversion(std::move(state));
  });
}

Result<ConvertedFiles> Conversion::finish(FileReader& files, const ConversionSinks& sinks, LogOutput& output,
                                          ConversionObserver* observer) && {
  assert(state_ != nullptr && "a conversion is finished once");
  const std::unique_ptr<State> finished = std::move(state_);  // let go on every way out
  return guarded<ConvertedFiles>([&]() {
    State& s = *finished;
    CheckedLog log(output);
    const Cm6Image* setup = s.sourceIsCm64 ? &s.setup : nullptr;
    LogWriter logWriter(log, setup);
    ObserverPair told(logWriter, observer);
    told.songBegun(
        {songTimebase(s.song->header().data()), s.names.partFileName.empty() ? 0 : s.part.measures,
         channelsLeftToSourceModules(s.setup, s.options.targetModule, s.options.tableChannelShift)});
    writeLogHeader(s.logNames, s.song->header(), setup, log);
    const FirstNotes firstNotes = prescan(*s.song, sinks.console);
    const TrackConversion conversion{s.table, s.setupChannels, firstNotes, s.part, s.options.panMode};
    ConvertedSong converted = convertTracks(*s.song, s.outputHeader, conversion, sinks.console, told);
    s.song.reset();  // read once: its memory goes before the MIDI file is rendered
    if (s.sourceIsCm64) listTimbresUsed(s.setup, s.setupChannels, converted.used, s.table, told);
    ConvertedFiles result{std::move(converted.bytes), std::nullopt};
    if (!s.names.outputName.empty() && s.options.writeSmf != 0) {
      result.smf = renderMidiFile(result.song, s.names, files, sinks.warnings, observer);
    }
    return result;
  });
}

Result<ConvertedFiles> convertSong(const ConversionRequest& request, FileReader& files,
                                   const ConversionSinks& sinks, LogOutput& log,
                                   ConversionObserver* observer) {
  Result<Conversion> begun = Conversion::begin(request, files, sinks);
  if (!begun) return begun.fault();
  return std::move(*begun).finish(files, sinks, log, observer);
}

}  // namespace tonex
