// The file-name texts of a run. Names are byte strings in the user's spelling (upper-cased by the
// command line, code page 932 bytes kept as they are) and are never truncated.
#pragma once

#include <string>

namespace tonex {

struct FileNames {
  std::string inputName;         // the song to convert; completed to ".RCP" by the run driver
  std::string outputName;        // the converted song; empty in LOG-only mode
  std::string tableFileName;     // /F; empty: no table file is read
  std::string partFileName;      // /I; empty: no part data is embedded
  std::string setupFileName;     // /T
  std::string inputDirectory;    // drive and directory of inputName as written; may be empty
  std::string programDirectory;  // directory of the running program, with a trailing slash
  std::string dataDirectory;     // the installed data folder beside it (../share/tonex/), likewise
  std::string setupName;         // the CM6 setup file that belongs to the song; empty: none
  std::string inputFullPath;     // canonical paths of the two songs, only to refuse converting a
  std::string outputFullPath;    // song onto itself
};

}  // namespace tonex
