#include "player/smf_track_writer.h"

#include <algorithm>

namespace tonex::smf {
namespace {

constexpr std::size_t kChunkHeadSize = 8;
constexpr std::uint64_t kLongestDelta = 0x0FFFFFFF;

}  // namespace

void SmfTrackWriter::delta(std::int64_t tick) {
  tick = std::max(tick, lastTick_);
  auto gap = static_cast<std::uint64_t>(tick - lastTick_);
  // A delta time holds at most 28 bits: a longer silence is bridged by empty texts.
  for (; gap > kLongestDelta; gap -= kLongestDelta) {
    appendVariableLength(body_, kLongestDelta);
    body_.insert(body_.end(), {kMeta, kMetaText, 0x00});
    runningStatus_ = 0;
  }
  if (gap < 0x80) {
    body_.push_back(static_cast<std::uint8_t>(gap));  // most events: one byte
  } else {
    appendVariableLength(body_, gap);
  }
  lastTick_ = tick;
}

void SmfTrackWriter::channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first) {
  delta(tick);
  if (status != runningStatus_) body_.push_back(status);
  runningStatus_ = status;
  body_.push_back(first);
}

void SmfTrackWriter::channelMessage(std::int64_t tick, std::uint8_t status, std::uint8_t first,
                                    std::uint8_t second) {
  channelMessage(tick, status, first);
  body_.push_back(second);
}

void SmfTrackWriter::meta(std::int64_t tick, std::uint8_t type, const std::uint8_t* data, std::size_t size) {
  delta(tick);
  runningStatus_ = 0;
  body_.push_back(kMeta);
  body_.push_back(type);
  appendVariableLength(body_, size);
  body_.insert(body_.end(), data, data + size);
}

void SmfTrackWriter::meta(std::int64_t tick, std::uint8_t type, std::string_view data) {
  meta(tick, type, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

void SmfTrackWriter::sysex(std::int64_t tick, const Bytes& message) {
  delta(tick);
  runningStatus_ = 0;
  body_.push_back(kExclusiveStart);
  appendVariableLength(body_, message.size() - 1);
  body_.insert(body_.end(), message.begin() + 1, message.end());
}

Bytes SmfTrackWriter::finish(std::int64_t tick) {
  meta(tick, kMetaEndOfTrack, nullptr, 0);
  auto size = static_cast<std::uint32_t>(body_.size() - kChunkHeadSize);
  for (std::size_t i = 0; i < 4; ++i) {
    body_[4 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  }
  Bytes chunk = std::move(body_);
  body_.clear();
  return chunk;
}

}  // namespace tonex::smf
