// Fuzzes the table loading alone: the input is the table file's bytes, handed to the same loader as
// a run's /F, against a small fixed setup (LA parts on channels 1..8, the rhythm part on 10, PCM
// parts on 11..16, patches that play every timbre group), so that CM6SEL and T entries find parts.
// The last byte of the input, when there is one, also picks the card number (0..99) and /R, the
// words a table can test; the whole input is the table all the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/program_exit.h"
#include "setup/cm6_reader.h"
#include "table/table_loader.h"

namespace {

void fillSetup(tonex::Cm6Image& setup) {
  namespace cm6 = tonex::cm6;
  setup.bytes.fill(0);
  for (std::size_t part = 0; part < 9; ++part) {
    setup.bytes[cm6::kLaMidiChannel + part] = static_cast<std::uint8_t>(part < 8 ? part : 9);
  }
  for (std::size_t part = 0; part < 6; ++part) {
    setup.bytes[cm6::kPcmMidiChannel + part] = static_cast<std::uint8_t>(10 + part);
  }
  for (std::size_t program = 0; program < 128; ++program) {
    std::size_t la = cm6::kLaPatchMemory + program * cm6::kLaPatchSize;
    setup.bytes[la + cm6::kTimbreGroup] = static_cast<std::uint8_t>(program % 4);
    setup.bytes[la + cm6::kTimbreNumber] = static_cast<std::uint8_t>(program % 64);
    std::size_t pcm = cm6::kPcmPatchMemory + program * cm6::kPcmPatchSize;
    setup.bytes[pcm + cm6::kToneMedia] = static_cast<std::uint8_t>(program % 2);
    setup.bytes[pcm + cm6::kToneNumber] = static_cast<std::uint8_t>(program);
  }
  setup.loaded = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tonex::FileContent file{std::vector<std::uint8_t>(data, data + size), tonex::FileFault::kNone};
  tonex::MessageList messages;
  auto setup = std::make_unique<tonex::Cm6Image>();
  auto table = std::make_unique<tonex::ConversionTable>();
  std::uint8_t last = size > 0 ? data[size - 1] : 0;
  auto cardNumber = static_cast<std::int16_t>(last % 100);
  std::uint16_t channelShift = (last & 0x80) != 0 ? 16 : 0;
  fillSetup(*setup);
  const tonex::PartChannels channels =
      tonex::partChannelsOf(*setup, tonex::TargetModule::kCm300, channelShift);
  const tonex::TableSource source{tonex::tableFileName("T"), cardNumber, channelShift, *setup, channels};
  try {
    *table = tonex::loadTableFile(source, file, *table, messages, messages);
  } catch (const tonex::ProgramExit&) {  // a table's fault is a normal end
  }
  return 0;
}
