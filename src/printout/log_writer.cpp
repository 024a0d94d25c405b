#include "printout/log_writer.h"

#include <cassert>
#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "printout/report_fields.h"
#include "song/rcp_layout.h"

namespace tonex {
namespace {

constexpr std::size_t kMemoField = 25;  // shorter memos are padded with blanks to this width

// The NEW column of a program: "bank:" or four blanks, then the program.
std::string newProgramColumn(int program, const std::optional<int>& bank) {
  std::string column =
      bank ? formatText(texts::kLogProgramBank, *bank) : std::string(texts::kLogProgramNoBank);
  column += formatText(texts::kLogProgramNew, program);
  return column;
}

std::string rhythmKeyRow(const Cm6Image& setup, const TimbreListed& listed) {
  const RhythmKey key = setup.rhythmKey(listed.value);
  const PanShown pan = panShown(key.panpot());
  const std::string name(listed.name);
  return formatText(texts::kListRhythmRow, listed.value, listed.letter, listed.number, name.c_str(),
                    reverbSwitchText(key.reverbSwitch()), int{key.outputLevel()}, pan.letter, pan.distance,
                    listed.newValue);
}

std::string laProgramRow(const Cm6Image& setup, const TimbreListed& listed) {
  const LaPatch patch = setup.laPatch(listed.value);
  const std::string name(listed.name);
  return formatText(texts::kListLaRow, listed.value, listed.letter, listed.number, name.c_str(),
                    reverbSwitchText(patch.reverbSwitch()), patch.keyShift() - cm6::kLaNoKeyShift,
                    patch.fineTune() - cm6::kNoDetune, patch.assignMode() + 1, int{patch.benderRange()}) +
         newProgramColumn(listed.newValue, listed.bank);
}

std::string pcmProgramRow(const Cm6Image& setup, const TimbreListed& listed) {
  const PcmPatch patch = setup.pcmPatch(listed.value);
  const std::string name(listed.name);
  return formatText(texts::kListPcmRow, listed.value, listed.letter, listed.number, name.c_str(),
                    reverbSwitchText(patch.reverbSwitch()), patch.keyShift() - cm6::kPcmNoKeyShift,
                    patch.fineTune() - cm6::kNoDetune, patch.assignMode() + 1, int{patch.benderRange()},
                    int{patch.velocitySense()}, patch.envelopeAttack() - cm6::kEnvelopeUnchanged,
                    patch.envelopeRelease() - cm6::kEnvelopeUnchanged) +
         newProgramColumn(listed.newValue, listed.bank);
}

}  // namespace

void LogWriter::trackBegun(const TrackBegun& event) {
  std::string memo(event.memo);
  if (memo.size() < kMemoField) memo.resize(kMemoField, ' ');
  const ChannelLabel label = channelLabel(event.channelBefore);
  log_.write(formatText(texts::kLogTrackHead, event.track, label.letter, label.number, memo.c_str()));
}

void LogWriter::changeMet(const ChangeMet& event) {
  const ChannelLabel label = channelLabel(event.channel);
  const std::string_view format = event.kind == ChangeKind::kPan ? texts::kLogPanOld : texts::kLogProgramOld;
  log_.write(formatText(format, event.measure, label.letter, label.number, event.oldValue));
}

void LogWriter::changeMade(const ChangeMade& event) {
  if (event.kind == ChangeKind::kPan) {
    log_.write(event.newValue ? formatText(texts::kLogPanNew, *event.newValue)
                              : std::string(texts::kLogPanUnchanged));
    return;
  }
  log_.write(event.newValue ? newProgramColumn(*event.newValue, event.bank)
                            : std::string(texts::kLogProgramUnmapped));
}

void LogWriter::listingBegun(const ListingBegun& event) {
  switch (event.kind) {
    case TimbreKind::kRhythm:
      return log_.write(texts::kListRhythmHeading);
    case TimbreKind::kLa:
      return log_.write(texts::kListLaHeading);
    case TimbreKind::kPcm:
      return log_.write(texts::kListPcmHeading);
  }
}

void LogWriter::timbreListed(const TimbreListed& event) {
  assert(setup_ != nullptr && "a timbre is listed from the setup");
  switch (event.kind) {
    case TimbreKind::kRhythm:
      return log_.write(rhythmKeyRow(*setup_, event));
    case TimbreKind::kLa:
      return log_.write(laProgramRow(*setup_, event));
    case TimbreKind::kPcm:
      return log_.write(pcmProgramRow(*setup_, event));
  }
}

}  // namespace tonex
