// Windows: what a file is on the disk, looked at through a handle that every sharing mode lets be
// opened, so that a file another program holds open is still seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonex {

struct FileIdentity {
  std::uint32_t volumeSerial = 0;
  std::uint64_t fileIndex = 0;
  bool directory = false;
  bool regular = false;  // a file on a disk, not a directory, device or pipe
  bool readOnly = false;
  std::uint64_t size = 0;
  bool operator==(const FileIdentity& other) const {
    return volumeSerial == other.volumeSerial && fileIndex == other.fileIndex;
  }
};

// True when the final name of `path` (code page 932 bytes) is a device of Windows: CON, NUL, AUX,
// PRN, COM1 to COM9, LPT1 to LPT9, with any extension, in any case.
bool isReservedDeviceName(const std::string& path);

// The identity of the file `path` names (a device name has none); nothing when it does not exist.
std::optional<FileIdentity> identityOf(const std::string& path);

}  // namespace tonex
