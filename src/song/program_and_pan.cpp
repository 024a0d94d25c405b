// The rewriting of program changes and pan control changes, each told as it is met and as it is made.
#include "song/track_rewrite.h"

namespace tonex {
namespace {

constexpr int kPanMax = 127;
constexpr int kProgramCount = 128;

// Pans are reversed on every channel under /P2, and under the default mode on the table's pan
// channels (the setup's part channels, once a table file was read).
bool reversesPan(const TrackRewrite& rewrite) {
  if (rewrite.with.panMode == PanMode::kAllChannels) return true;
  return rewrite.onChannel() && rewrite.with.table.panChannels[rewrite.channel] != 0;
}

}  // namespace

void rewriteControlChange(TrackRewrite& rewrite, const std::uint8_t* event) {
  EventBytes change = {event[0], event[1], event[2], event[3]};
  std::uint8_t controller = change[2];
  if (controller == kControllerBankSelect && rewrite.onChannel()) {
    rewrite.initialBankDone[rewrite.channel] = 1;
  }
  if (controller == kControllerPan && rewrite.with.panMode != PanMode::kPass) {
    int value = change[3];
    rewrite.observer.changeMet({ChangeKind::kPan, rewrite.measure, rewrite.channel, value});
    if (reversesPan(rewrite)) {
      // A value above 127 gives a negative new value: it is told so, the event keeps its low 8 bits.
      int reversed = kPanMax - value;
      rewrite.observer.changeMade({ChangeKind::kPan, reversed, std::nullopt});
      change[3] = static_cast<std::uint8_t>(reversed & 0xFF);
    } else {
      rewrite.observer.changeMade({ChangeKind::kPan, std::nullopt, std::nullopt});
    }
  }
  rewrite.out.append(change);
}

void rewriteProgramChange(TrackRewrite& rewrite, const std::uint8_t* event) {
  EventBytes change = {event[0], event[1], event[2], event[3]};
  int program = change[2];
  // Met before anything is inserted, which may end the run: a LOG left by that run ends with it.
  rewrite.observer.changeMet({ChangeKind::kProgram, rewrite.measure, rewrite.channel, program});
  const ChangeMade unmapped{ChangeKind::kProgram, std::nullopt, std::nullopt};
  // A number that names no channel has no map and no flags: the change is listed with an empty NEW
  // column and copied as it is.
  if (!rewrite.onChannel()) {
    rewrite.observer.changeMade(unmapped);
    rewrite.out.append(change);
    return;
  }
  // A program of 128 or more lies outside the maps and the used-program flags, which cover 0..127:
  // it counts as an unmapped program, so it sets no used flag and is copied as it is, but like any
  // program change it still takes the initial bank in front of it and stands for the initial program.
  const bool inMaps = program < kProgramCount;
  const int channel = rewrite.channel;
  const TrackConversion& with = rewrite.with;
  if (inMaps && with.setupChannels.la[channel] != 0) {
    rewrite.used.laPrograms[program] = 1;
  } else if (inMaps && with.setupChannels.pcm[channel] != 0) {
    rewrite.used.pcmPrograms[program] = 1;
  }
  const ProgramMapEntry entry = inMaps ? with.table.programMap[channel][program] : ProgramMapEntry{};
  // The first program change of the channel takes the initial bank in front of it unless its own
  // mapping brings a bank.
  if (entry.hasBank == 0 && rewrite.holdsFirstNote() && rewrite.initialBankDone[channel] == 0 &&
      with.table.initialBankSet[channel] != 0) {
    rewrite.insertInitialBank();
  }
  rewrite.initialBankDone[channel] = 1;
  rewrite.initialProgramDone[channel] = 1;
  if (entry.mapped == 0) {
    rewrite.observer.changeMade(unmapped);
    rewrite.out.append(change);
    return;
  }
  if (entry.hasBank != 0) rewrite.insertEvent({kCmdControlChange, 0, kControllerBankSelect, entry.newBank});
  change[2] = entry.newProgram;
  rewrite.out.append(change);
  rewrite.observer.changeMade({ChangeKind::kProgram, int{entry.newProgram},
                               entry.hasBank != 0 ? std::optional<int>(entry.newBank) : std::nullopt});
}

}  // namespace tonex
