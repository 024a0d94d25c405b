// The initial part values of the setup, as the LOG header shows them.
#include <string>

#include "base/format.h"
#include "base/texts.h"
#include "report/log_header.h"
#include "report/report_fields.h"
#include "setup/timbre_names.h"
#include "setup/tune_tables.h"

namespace tonex {
namespace {

// Reads the setup image by byte offset. at() widens to int for arithmetic and number output,
// byte() keeps the stored type for the lookup functions, and field() points at data longer than
// one byte. Only a reference is held, so the image must outlive the reader.
class ImageReader {
 public:
  explicit ImageReader(const Cm6Image& image) : image_(image) {}
  int at(std::size_t offset) const { return image_.bytes[offset]; }
  std::uint8_t byte(std::size_t offset) const { return image_.bytes[offset]; }
  const std::uint8_t* field(std::size_t offset) const { return image_.bytes.data() + offset; }

 private:
  const Cm6Image& image_;
};

void writeLaParts(const ImageReader& in, LogSink& log) {
  log.write(texts::kLogLaHeading);
  for (int part = 0; part < cm6::kLaParts; ++part) {
    const std::size_t patch = cm6::kLaPatchTemp + cm6::kLaPatchTempSize * part;
    const std::string name = timbreNameField(in.field(cm6::kLaTimbreTemp + cm6::kLaTimbreTempSize * part));
    const PanShown pan = panShown(in.byte(patch + cm6::kLaPanpot));
    log.write(formatText(texts::kLogLaPart, part + 1, in.at(cm6::kLaMidiChannel + part) + 1,
                         in.at(cm6::kLaPartProgram + part), laGroupLetter(in.byte(patch + cm6::kTimbreGroup)),
                         in.at(patch + cm6::kTimbreNumber), name.c_str(), in.at(patch + cm6::kLaOutputLevel),
                         pan.letter, pan.distance, reverbSwitchText(in.byte(patch + cm6::kLaReverbSwitch)),
                         in.at(patch + cm6::kLaKeyShift) - cm6::kLaNoKeyShift,
                         in.at(patch + cm6::kLaFineTune) - cm6::kNoDetune,
                         in.at(patch + cm6::kLaAssignMode) + 1, in.at(patch + cm6::kLaBenderRange),
                         in.at(cm6::kLaPartialReserve + part)));
  }
  const std::size_t rhythm = cm6::kLaPatchTemp + cm6::kLaPatchTempSize * cm6::kRhythmPart;
  log.write(formatText(texts::kLogRhythmPart, in.at(cm6::kLaMidiChannel + cm6::kRhythmPart) + 1,
                       in.at(rhythm + cm6::kLaOutputLevel),
                       in.at(rhythm + cm6::kLaKeyShift) - cm6::kLaNoKeyShift,
                       in.at(rhythm + cm6::kLaFineTune) - cm6::kNoDetune, in.at(rhythm + cm6::kLaBenderRange),
                       in.at(cm6::kLaPartialReserve + cm6::kRhythmPart)));
}

void writePcmParts(const ImageReader& in, LogSink& log) {
  log.write(texts::kLogPcmHeading);
  for (int part = 0; part < cm6::kPcmParts; ++part) {
    const std::size_t patch = cm6::kPcmPatchTemp + cm6::kPcmPatchTempSize * part;
    const std::uint8_t media = in.byte(patch + cm6::kToneMedia);
    const std::uint8_t tone = in.byte(patch + cm6::kToneNumber);
    log.write(
        formatText(texts::kLogPcmPart, part + 1, in.at(cm6::kPcmMidiChannel + part) + 1,
                   in.at(cm6::kPcmPartProgram + part), pcmMediaLetter(media), int{tone},
                   pcmToneName(media, tone).c_str(), in.at(patch + cm6::kPcmOutputLevel),
                   in.at(patch + cm6::kPcmPanpot), reverbSwitchText(in.byte(patch + cm6::kPcmReverbSwitch)),
                   in.at(patch + cm6::kPcmKeyShift) - cm6::kPcmNoKeyShift,
                   in.at(patch + cm6::kPcmFineTune) - cm6::kNoDetune, in.at(patch + cm6::kPcmAssignMode) + 1,
                   in.at(patch + cm6::kPcmBenderRange), in.at(cm6::kPcmPartialReserve + part)));
  }
}

}  // namespace

void writeInitialPartValues(const Cm6Image& image, LogSink& log) {
  const ImageReader in(image);
  log.write(texts::kLogInitialValues);
  log.write(formatText(texts::kLogLaSystem,
                       masterTuneText(laTuneTable(), in.byte(cm6::kLaMasterTune)).c_str(),
                       in.at(cm6::kLaMasterVolume), reverbModeName(in.byte(cm6::kLaReverbMode)).c_str(),
                       in.at(cm6::kLaReverbTime) + 1, in.at(cm6::kLaReverbLevel)));
  writeLaParts(in, log);
  log.write(formatText(texts::kLogPcmSystem,
                       masterTuneText(pcmTuneTable(), in.byte(cm6::kPcmMasterTune)).c_str(),
                       in.at(cm6::kPcmMasterVolume), reverbModeName(in.byte(cm6::kPcmReverbMode)).c_str(),
                       in.at(cm6::kPcmReverbTime) + 1, in.at(cm6::kPcmReverbLevel)));
  writePcmParts(in, log);
  log.write(texts::kLogInitialValuesEnd);
}

}  // namespace tonex
