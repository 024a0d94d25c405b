// The initial part values of the setup, as the LOG header shows them.
#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "printout/log_header.h"
#include "printout/report_fields.h"
#include "setup/timbre_names.h"
#include "setup/tune_tables.h"

namespace tonex {
namespace {

void writeLaParts(const Cm6Image& image, LogSink& log) {
  log.write(texts::kLogLaHeading);
  for (int part = 0; part < cm6::kLaParts; ++part) {
    const LaPatch patch = image.laPartPatch(part);
    const std::string name = timbreNameField(image.laPartTimbreNameBytes(part));
    const PanShown pan = panShown(patch.panpot());
    log.write(
        formatText(texts::kLogLaPart, part + 1, image.laMidiChannel(part) + 1, int{image.laPartProgram(part)},
                   laGroupLetter(patch.timbreGroup()), int{patch.timbreNumber()}, name.c_str(),
                   int{patch.outputLevel()}, pan.letter, pan.distance, reverbSwitchText(patch.reverbSwitch()),
                   patch.keyShift() - cm6::kLaNoKeyShift, patch.fineTune() - cm6::kNoDetune,
                   patch.assignMode() + 1, int{patch.benderRange()}, int{image.laPartialReserve(part)}));
  }
  const LaPatch rhythm = image.laPartPatch(cm6::kRhythmPart);
  log.write(formatText(texts::kLogRhythmPart, image.laMidiChannel(cm6::kRhythmPart) + 1,
                       int{rhythm.outputLevel()}, rhythm.keyShift() - cm6::kLaNoKeyShift,
                       rhythm.fineTune() - cm6::kNoDetune, int{rhythm.benderRange()},
                       int{image.laPartialReserve(cm6::kRhythmPart)}));
}

void writePcmParts(const Cm6Image& image, LogSink& log) {
  log.write(texts::kLogPcmHeading);
  for (int part = 0; part < cm6::kPcmParts; ++part) {
    const PcmPatch patch = image.pcmPartPatch(part);
    const std::uint8_t media = patch.toneMedia();
    const std::uint8_t tone = patch.toneNumber();
    log.write(formatText(texts::kLogPcmPart, part + 1, image.pcmMidiChannel(part) + 1,
                         int{image.pcmPartProgram(part)}, pcmMediaLetter(media), int{tone},
                         pcmToneName(media, tone).c_str(), int{patch.outputLevel()}, int{patch.panpot()},
                         reverbSwitchText(patch.reverbSwitch()), patch.keyShift() - cm6::kPcmNoKeyShift,
                         patch.fineTune() - cm6::kNoDetune, patch.assignMode() + 1, int{patch.benderRange()},
                         int{image.pcmPartialReserve(part)}));
  }
}

}  // namespace

void writeInitialPartValues(const Cm6Image& image, LogSink& log) {
  log.write(texts::kLogInitialValues);
  const SoundSystem la = image.laSystem();
  log.write(formatText(texts::kLogLaSystem, masterTuneText(laTuneTable(), la.masterTune).c_str(),
                       int{la.masterVolume}, reverbModeName(la.reverbMode).c_str(), la.reverbTime + 1,
                       int{la.reverbLevel}));
  writeLaParts(image, log);
  const SoundSystem pcm = image.pcmSystem();
  log.write(formatText(texts::kLogPcmSystem, masterTuneText(pcmTuneTable(), pcm.masterTune).c_str(),
                       int{pcm.masterVolume}, reverbModeName(pcm.reverbMode).c_str(), pcm.reverbTime + 1,
                       int{pcm.reverbLevel}));
  writePcmParts(image, log);
  log.write(texts::kLogInitialValuesEnd);
}

}  // namespace tonex
