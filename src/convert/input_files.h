// The files a conversion reads before its LOG begins, each asked of the file seam where the run
// needs it and turned into the step's own message when it cannot be used.
#pragma once

#include <string>

#include "base/file_names.h"
#include "base/file_reader.h"
#include "setup/cm6_image.h"
#include "song/part_data.h"
#include "song/song.h"

namespace tonex {

// The song `name`, as far as a song can reach (kMaxSongSize bytes), its header checked. One that
// is not found or cannot be opened ends the run with the open message, a failed read with the
// read message (Song::fromBytes has the others).
Song readSong(FileReader& files, const std::string& name);

struct SetupFile {
  std::string path;  // the file read
  Cm6Image image;
};

// The setup of the run (cm6SetupFrom has the faults): inputDirectory + setupName, setupName alone
// when it is an absolute path (a /T name beginning with '/' or '\'), or, when the song names none,
// programDirectory + "TONEX.CM6" when that is a file, else dataDirectory + "TONEX.CM6" when that
// one is, else the first of the two.
SetupFile readSetup(FileReader& files, const FileNames& names);

// The part data file `name` (as partDataFileName made it; partDataFrom has the faults).
PartData readPartData(FileReader& files, const std::string& name);

struct TableFile {
  std::string name;  // the file read; empty when no /F was given
  FileContent content;
};

// The table file named by /F (`given`), read whole (at most kLargestTable bytes): its name made
// ".TBL"; a bare name that is not found as it is, is looked for among the ready-made tables in
// dataDirectory + "tables/"; found there neither, it ends the run with the access message and, on
// standard error after it, the line that names the tables folder too.
TableFile readTableFile(FileReader& files, const std::string& given, const std::string& dataDirectory);

}  // namespace tonex
