#include "player/written_messages.h"

#include "player/midi_coding.h"

namespace tonex::smf {

void WrittenMessages::channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first,
                                     std::uint8_t second) {
  const std::uint8_t kind = messageKind(status);
  const int channel = (status & 0x0F) + 1 + port_ * kPortChannels;
  std::optional<int>& bank = bank_[static_cast<std::size_t>(namesChannel(channel) ? channel : 0)];
  if (kind == kNoteOn && second > 0) {
    notes_.push_back({track_, tick, 0, first, second, channel});
  } else if (kind == kNoteOff || kind == kNoteOn) {
    // A note-off ends the latest note of its key on its channel that has not ended (or ended at once).
    for (auto note = notes_.rbegin(); note != notes_.rend(); ++note) {
      if (note->key == first && note->channel == channel && note->length == 0 && note->tick <= tick) {
        note->length = tick - note->tick;
        break;
      }
    }
  } else if (kind == kControlChange && first == kBankSelect) {
    bank = second;
  } else if (kind == kProgramChange) {
    observer_.programWritten({track_, tick, channel, first, bank});
    bank.reset();
  }
}

void WrittenMessages::finish() {
  for (const NoteWritten& note : notes_) observer_.noteWritten(note);
  notes_.clear();
}

}  // namespace tonex::smf
