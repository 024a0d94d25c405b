// What the file tests look at: every file of a workspace before and after a run, no temporary file
// left behind, and a launcher that runs the program as an unprivileged user.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "support/fixture.h"

namespace tonex::e2e {

// A song of one note after a program change on channel 1, with the timebase and tempo a MIDI file
// needs, and the default setup beside the program: what the runs of the file tests convert.
inline void writePlayableSong(const fixture::Workspace& ws) {
  fixture::Song song;
  song.tracks[0] = track(0, {fixture::programChange(5), fixture::note(60, 48, 40, 100)});
  std::vector<std::uint8_t> bytes = song.bytes();
  bytes[0x1C0] = 48;  // timebase and tempo, so that the MIDI file can be made
  bytes[0x1C1] = 120;
  ws.write("SONG.RCP", bytes);
  ws.writeProgramFile("TONEX.CM6", partSetup().bytes);
}

// Every entry under the workspace (the program's own files and its console files left out): a
// regular file by its bytes, a link by its target, a directory as such.
inline std::map<std::string, std::string> snapshot(const fixture::Workspace& ws) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(ws.path()); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = it->path().lexically_relative(ws.path()).string();  // links left unfollowed
    if (name == "prog/tonex" || name == "prog/stdin" || name == "prog/stdout" || name == "prog/stderr")
      continue;
    if (it->is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[name] = "directory";
    } else if (!it->is_regular_file()) {
      entries[name] = "special file";  // a FIFO is not read: that would wait for a writer
    } else {
      entries[name] = ws.read(name);
    }
  }
  return entries;
}

// The temporary files of the program (".tonex-" names) anywhere under the workspace.
inline std::vector<std::string> temporaryFiles(const fixture::Workspace& ws) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(ws.path()); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path().filename().string().rfind(".tonex-", 0) == 0) found.push_back(it->path().string());
  }
  return found;
}

// How to start the program as an unprivileged user: through setpriv as user and group 65534 when
// the tests run as root (the workspace is then opened to that user), directly otherwise. Nothing
// when the tests run as root and setpriv is missing.
inline std::optional<std::vector<std::string>> unprivilegedLauncher(const fixture::Workspace& ws) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) return std::vector<std::string>{};
  if (!fs::exists("/usr/bin/setpriv")) return std::nullopt;
  fs::permissions(ws.path(), fs::perms::all);
  return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

}  // namespace tonex::e2e
