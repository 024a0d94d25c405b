#include "player/parameter_events.h"

#include <span>

#include "player/exclusive_messages.h"
#include "song/rcp_layout.h"

namespace tonex::smf {

bool ParameterEvents::play(const std::array<std::uint8_t, 4>& event, std::optional<int> channel,
                           std::optional<Bytes>& message) {
  std::uint8_t command = event[0];
  std::uint8_t b2 = event[2];
  std::uint8_t b3 = event[3];
  bool valid = b2 <= 0x7F && b3 <= 0x7F;
  message.reset();
  switch (command) {
    case kCmdYamahaBase:
      if (valid) yamahaBase_ = {b2, b3};
      return true;
    case kCmdYamahaDevice:
      if (valid) yamahaDevice_ = {b2, b3};
      return true;
    case kCmdRolandBase:
      if (valid) rolandBase_ = {b2, b3};
      return true;
    case kCmdRolandDevice:
      if (valid) rolandDevice_ = {b2, b3};
      return true;
    case kCmdYamahaParameter:
    case kCmdYamahaXgParameter:
      if (valid) {
        Bytes out = {0xF0, 0x43, yamahaDevice_[0], yamahaDevice_[1], yamahaBase_[0], yamahaBase_[1], b2, b3};
        if (command == kCmdYamahaParameter) out.push_back(rolandChecksum(std::span(out).subspan(4)));
        out.push_back(0xF7);
        message = std::move(out);
      }
      return true;
    case kCmdRolandParameter:
      if (valid) {
        std::array<std::uint8_t, 3> address = {rolandBase_[0], rolandBase_[1], b2};
        message = rolandDataSet(rolandDevice_[0], rolandDevice_[1], address, std::array{b3});
      }
      return true;
    default:
      if (command == kCmdUnusedDeviceParameter ||
          ((command < kCmdFirstDeviceParameter || command > kCmdLastDeviceParameter) &&
           command != kCmdRolandModuleParameter)) {
        return false;
      }
      if (channel) message = deviceParameterMessage(command, *channel, b2, b3);
      return true;
  }
}

}  // namespace tonex::smf
