// The file seam over the disk: names found as the platform layer finds them (platform/dos_names.h),
// only regular files of real file systems opened, and never a wait at the open.
#pragma once

#include "base/file_reader.h"

namespace tonex {

class DiskFileReader final : public FileReader {
 public:
  FileContent read(const std::string& name, std::size_t limit, ReadExtent extent) override;
};

}  // namespace tonex
