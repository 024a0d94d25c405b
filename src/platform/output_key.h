// The key that names a run's outputs in the names of its lock files, temporary files and commit
// record: the outputs' base name in upper case, as a file's name can hold it. Only the platform
// layer uses it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tonex {

// The base name in upper case: letters, digits, '-' and '_' as they are, every other byte as %XX;
// a key longer than 64 characters as '#' and a hash of its bytes.
std::string outputKeyOf(std::string_view baseName);

// The key of the output `path` (a path on this system): of its base name, without its folder and
// extension.
std::string outputKeyOfPath(const std::string& path);

// The base name that `key` was made of, empty for a hashed key (it cannot be told back).
std::string baseNameOfKey(std::string_view key);

// The key of the temporary file named `name` (".tonex-KEY-PID-N.tmp", made beside an output of the
// key KEY), or empty when `name` is no such name.
std::string keyOfTemporaryName(std::string_view name);

// The identity of a file (its device and inode) as the names of lock files and commit records
// hold it: "DEVICE-INODE" in decimal.
std::string fileIdentityOf(dev_t device, ino_t inode);

}  // namespace tonex
