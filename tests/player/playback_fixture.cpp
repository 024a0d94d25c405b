#include "player/playback_fixture.h"

#include <algorithm>
#include <cstring>

#include "player/smf_renderer.h"

namespace tonex::fixture {

std::vector<std::uint8_t> SongPlan::bytes() const {
  std::vector<std::uint8_t> out(1414, 0);
  const char signature[] = "RCM-PC98V2.0(C)COME ON MUSIC\r\n";
  std::memcpy(out.data(), signature, 30);
  std::fill(out.begin() + 0x20, out.begin() + 0x1B0, ' ');  // title and memo blank
  std::memcpy(out.data() + 0x20, title.data(), std::min<std::size_t>(title.size(), 64));
  out[0x1C0] = static_cast<std::uint8_t>(timebase & 0xFF);
  out[0x1E7] = static_cast<std::uint8_t>(timebase >> 8);
  out[0x1C1] = tempo;
  out[0x1C2] = numerator;
  out[0x1C3] = denominator;
  out[0x1C4] = key;
  out[0x1C5] = playBias;
  out[0x1E6] = trackCount;
  std::memcpy(out.data() + 0x1C6, setupName.data(), std::min<std::size_t>(setupName.size(), 12));
  for (std::size_t i = 0; i < 8; ++i) {
    std::size_t entry = 0x406 + 48 * i;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(entry),
              out.begin() + static_cast<std::ptrdiff_t>(entry + 24), ' ');
    std::memcpy(out.data() + entry, exclusiveMemo[i].data(),
                std::min<std::size_t>(exclusiveMemo[i].size(), 24));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(entry + 24),
              out.begin() + static_cast<std::ptrdiff_t>(entry + 48), 0xF7);
    std::copy_n(exclusiveTemplate[i].begin(), std::min<std::size_t>(exclusiveTemplate[i].size(), 24),
                out.begin() + static_cast<std::ptrdiff_t>(entry + 24));
  }
  for (const TrackPlan& track : tracks) {
    std::vector<std::uint8_t> header(44, ' ');
    std::size_t size = track.size >= 0 ? static_cast<std::size_t>(track.size) : 44 + 4 * track.events.size();
    header[0] = static_cast<std::uint8_t>(size & 0xFF);
    header[1] = static_cast<std::uint8_t>(size >> 8);
    header[2] = 0;
    header[3] = 0;
    header[4] = track.channel;
    header[5] = track.keyShift;
    header[6] = track.startShift;
    header[7] = track.mode;
    std::memcpy(header.data() + 8, track.comment.data(), std::min<std::size_t>(track.comment.size(), 36));
    out.insert(out.end(), header.begin(), header.end());
    for (const Unit& unit : track.events) out.insert(out.end(), unit.begin(), unit.end());
  }
  return out;
}

std::vector<std::uint8_t> gsSetupFile() {
  std::vector<std::uint8_t> file(0x0A71, 0);
  for (std::size_t offset = 0x20; offset < file.size(); ++offset) file[offset] = offset & 0x7F;
  const char maker[] = "COME ON MUSIC";
  const char kind[] = "GS CONTROL 1.0";
  std::memcpy(file.data(), maker, sizeof maker - 1);
  std::memcpy(file.data() + 0x0E, kind, sizeof kind - 1);
  return file;
}

SmfListing renderedListing(const std::vector<std::uint8_t>& song, const std::vector<std::uint8_t>& setup,
                           const std::vector<std::uint8_t>& gsSetup) {
  auto rendered = smf::renderSmf(song, setup, gsSetup);
  if (!rendered) return {};
  return readSmf(*rendered);
}

}  // namespace tonex::fixture
