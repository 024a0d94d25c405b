// The channels on which the setup's parts receive, as the target module uses them.
#pragma once

#include "base/channel.h"

namespace tonex {

struct PartChannels {
  ChannelFlags rhythm{};  // nonzero: the setup's rhythm part receives on that channel
  ChannelFlags la{};      // likewise for its LA parts
  ChannelFlags pcm{};     // likewise for its PCM parts
};

}  // namespace tonex
