// Choosing the CM6 setup file that belongs to the song.
#pragma once

#include <string>

#include "base/file_names.h"
#include "base/run_options.h"
#include "song/rcp_layout.h"

namespace tonex {

struct SetupChoice {
  std::string setupName;     // empty: the song names no setup
  bool sourceIsCm64 = true;  // false: no setup is read, no initial values, no listing
};

// The setup of the song: the /T name `setupFileName` with its extension made ".CM6" (its directory
// kept), or else the name in the song header's setup field with every byte up to 0x20 dropped and
// only its final component kept, so a song cannot point the program at a file outside its own
// directory. The source is made for a CM-64 unless the target is kNotCm64 (/E) or a name is given
// that does not end in ".CM6" (compared upper-cased).
SetupChoice chooseSetupName(const std::string& setupFileName, const RcpHeader& header, TargetModule target);

// The setup field of a song header as a name: the 12 bytes cleaned as text, then every byte above
// 0x20 of the field, in order (a field of SONG, four blanks and .CM6 gives SONG.CM6).
std::string setupFieldName(const RcpHeader& header);

// The 12-byte file name field at `offset` of a song header (the CM6 or the GS setup field) as a
// player of the song reads it: up to its first zero byte, without the blanks at either end (a field
// of SETUP.CM6, a zero byte and M6 left over from a longer name gives SETUP.CM6; blanks inside
// stay). Empty: the field names no file.
std::string controlFileName(const RcpHeader& header, std::size_t offset);

// The text after the last '\', '/' or ':' of `name` that is not the second byte of a double-byte
// character (a lead byte followed by a valid second byte, as file names are split); all of `name`
// when it has none.
std::string finalNameComponent(const std::string& name);

}  // namespace tonex
