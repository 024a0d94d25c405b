#include "page/report_builder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/channel.h"
#include "base/clean_text.h"
#include "player/midi_coding.h"
#include "song/rcp_layout.h"

namespace tonex {
namespace {

constexpr std::string_view kTrackHeadStart = "==== Truck No.";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A channel as the LOG labels it (M1..M16, R1..R16) as a number 0..32.
int channelOfLabel(char letter, int number) {
  if (number == 0) return 0;
  return letter == 'R' ? number + kPortChannels : number;
}

// A change line of a track section: "   1 M 2 PROGRAM    0    1" or "   1 M 2 PANPOT    30     97"
// (an empty NEW column: the value is left as it is, and the line is no change).
std::optional<ReportChange> changeOf(std::string_view line) {
  const std::string text(line);
  int measure = 0;
  char letter = 0;
  int number = 0;
  std::array<char, 8> kind{};
  int old = 0;
  int end = 0;
  if (std::sscanf(text.c_str(), "%d %c%d %7s %d%n", &measure, &letter, &number, kind.data(), &old, &end) !=
      5) {
    return std::nullopt;
  }
  const std::string_view word(kind.data());
  if (word != "PROGRAM" && word != "PANPOT") return std::nullopt;
  std::string_view rest = trimmed(line.substr(static_cast<std::size_t>(end)));
  if (rest.empty()) return std::nullopt;
  return ReportChange{measure, channelOfLabel(letter, number), word == "PROGRAM", std::to_string(old),
                      std::string(rest)};
}

// A line of the timbre listing: the key or program, the timbre's name and the NEW column at the
// line's end ("2: 49" with a bank).
std::optional<ReportTimbre> timbreOf(TimbreKind kind, std::string_view line) {
  const std::size_t valueWidth = kind == TimbreKind::kRhythm ? 10 : 7;
  const std::size_t nameStart = valueWidth + 2;
  const std::size_t nameWidth = 17;
  if (line.size() <= nameStart) return std::nullopt;
  const std::string value(trimmed(line.substr(0, valueWidth)));
  if (value.empty()) return std::nullopt;
  ReportTimbre timbre;
  timbre.kind = kind;
  timbre.value = std::atoi(value.c_str());
  timbre.timbre = std::string(trimmed(line.substr(nameStart, nameWidth)));
  std::string_view rest = trimmed(line);
  std::size_t cut = rest.find_last_of(' ');
  std::string_view last = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  // A bank is written "%3i:" before the program's "%3i": the two belong together.
  std::string_view before = cut == std::string_view::npos ? std::string_view() : trimmed(rest.substr(0, cut));
  std::size_t previous = before.find_last_of(' ');
  std::string_view lastButOne = previous == std::string_view::npos ? before : before.substr(previous + 1);
  timbre.newValue = !lastButOne.empty() && lastButOne.back() == ':'
                        ? std::string(lastButOne) + " " + std::string(last)
                        : std::string(last);
  return timbre;
}

using namespace smf;  // the MIDI file's coding

// The notes and program changes of one track chunk (`body`, after its header) into `track`.
void readChunk(std::span<const std::uint8_t> body, ReportTrack& track) {
  std::int64_t tick = 0;
  std::uint8_t running = 0;
  int port = 0;
  std::array<int, kChannelCount> bank{};
  bank.fill(-1);
  std::size_t at = 0;
  while (at < body.size()) {
    std::optional<std::uint64_t> delta = readVariableLength(body, at);
    if (!delta || at >= body.size()) return;
    tick += *delta;
    std::uint8_t status = body[at];
    if ((status & kStatusBit) != 0) {
      ++at;
    } else if (running != 0) {
      status = running;
    } else {
      return;
    }
    if (status == kMeta) {
      if (at >= body.size()) return;
      std::uint8_t type = body[at++];
      std::optional<std::uint64_t> size = readVariableLength(body, at);
      if (!size || at + *size > body.size()) return;
      if (type == kMetaPort && *size == 1) port = body[at];
      if (type == kMetaEndOfTrack) return;
      at += *size;
      continue;
    }
    if (status == kExclusiveStart || status == kExclusiveEnd) {
      std::optional<std::uint64_t> size = readVariableLength(body, at);
      if (!size || at + *size > body.size()) return;
      at += *size;
      continue;
    }
    running = status;
    const std::uint8_t kind = messageKind(status);
    const std::size_t count = dataBytesOf(status);
    if (at + count > body.size()) return;
    const int a = body[at];
    const int b = count == 2 ? body[at + 1] : 0;
    at += count;
    const int channel = (status & 0x0F) + 1 + port * kPortChannels;
    const auto slot = static_cast<std::size_t>(namesChannel(channel) ? channel : 0);
    if (kind == kNoteOn && b > 0) {
      track.notes.push_back({tick, 0, a, b, channel});
    } else if (kind == kNoteOff || kind == kNoteOn) {
      for (auto note = track.notes.rbegin(); note != track.notes.rend(); ++note) {
        if (note->key == a && note->channel == channel && note->length == 0 && note->tick <= tick) {
          note->length = tick - note->tick;
          break;
        }
      }
    } else if (kind == kControlChange && a == kBankSelect) {
      bank[slot] = b;
    } else if (kind == kProgramChange) {
      track.programs.push_back({tick, channel, a, bank[slot]});
      bank[slot] = -1;
    }
  }
}

}  // namespace

void ReportingLog::write(std::string_view cp932) {
  log_.write(cp932);
  std::size_t start = 0;
  for (std::size_t end; (end = cp932.find('\n', start)) != std::string_view::npos; start = end + 1) {
    if (pending_.empty()) {
      takeLine(cp932.substr(start, end - start));
    } else {
      pending_.append(cp932.substr(start, end - start));
      takeLine(pending_);
      pending_.clear();
    }
  }
  pending_.append(cp932.substr(start));
}

void ReportingLog::takeLine(std::string_view line) {
  if (line.starts_with(kTrackHeadStart)) {
    report_.tracks.emplace_back();
    listing_ = -1;
    return;
  }
  if (line.starts_with("RHYTHM KEY")) {
    listing_ = static_cast<int>(TimbreKind::kRhythm);
    return;
  }
  if (line.starts_with("LA  PRG")) {
    listing_ = static_cast<int>(TimbreKind::kLa);
    return;
  }
  if (line.starts_with("PCM PRG")) {
    listing_ = static_cast<int>(TimbreKind::kPcm);
    return;
  }
  if (listing_ >= 0) {
    if (std::optional<ReportTimbre> timbre = timbreOf(static_cast<TimbreKind>(listing_), line)) {
      report_.timbres.push_back(std::move(*timbre));
    }
    return;
  }
  if (report_.tracks.empty()) return;
  if (std::optional<ReportChange> change = changeOf(line)) {
    report_.tracks.back().changes.push_back(std::move(*change));
  }
}

void reportTracks(const Song& song, const ConversionTable& table, ConversionReport& report) {
  const RcpHeader& header = song.header();
  report.timebase = songTimebase(header.data());
  report.tracks.resize(static_cast<std::size_t>(song.trackCount()));
  std::uint32_t position = kRcpHeaderSize;
  for (int number = 1; number <= song.trackCount(); ++number) {
    SongTrack read = song.track(position);
    position = read.next;
    ReportTrack& track = report.tracks[static_cast<std::size_t>(number - 1)];
    track.number = number;
    const int before = channelNumberOfByte(read.header[kTrackChannelOffset]);
    if (namesChannel(before)) {
      track.channelBefore = before;
      const int after = table.channelMap[static_cast<std::size_t>(before)];
      track.channelAfter = namesChannel(after) ? after : 0;
    }
    track.memo = std::string(trimmed(cleanedField(read.header.data() + kTrackMemoOffset, kTrackMemoSize)));
  }
}

void reportRendering(std::span<const std::uint8_t> smf, const smf::RenderedLayout& layout,
                     ConversionReport& report) {
  report.measures = layout.measureStarts;
  report.endTick = layout.songEnd;
  constexpr std::size_t kChunkHeader = 8;
  if (smf.size() < 14) return;
  std::size_t at = kChunkHeader + readBigEndian(smf, 4, 4);
  for (std::size_t chunk = 0; at + kChunkHeader <= smf.size(); ++chunk) {
    const std::size_t length = readBigEndian(smf, at + 4, 4);
    const std::size_t start = at + kChunkHeader;
    at = start + length;
    if (chunk < layout.firstTrackChunk || at > smf.size()) continue;
    const std::size_t heard = chunk - layout.firstTrackChunk;
    if (heard >= layout.heardTracks.size() || layout.heardTracks[heard] >= report.tracks.size()) break;
    readChunk(smf.subspan(start, length), report.tracks[layout.heardTracks[heard]]);
  }
}

}  // namespace tonex
