// What each system does for the output lock (platform/output_lock.h): where the lock files lie,
// which ones a run's outputs take, one try at one of them, and their release. The waiting and
// the taking in order (platform/output_lock_taking.cpp) are alike on every system. Only the platform
// layer uses this.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tonex::lock_files {

// The folder of the lock files, with no trailing separator on POSIX and one on Windows, in
// `directory`; false when none can be used (`directory` then names the one that was looked for).
bool findLockDirectory(std::string& directory);

// The lock files of the outputs `names` in `directory`, in the order they are taken; empty when
// the outputs' folder cannot be looked at.
std::vector<std::string> lockFilesOf(std::span<const std::string> names, const std::string& directory);

enum class Attempt { kTaken, kBusy, kFailed };

// One try at the lock file `path`: taken (its descriptor in `fd`, the file registered for removal),
// held by another run (the file may stay open in `fd` for the next try), or failed (errno set).
Attempt tryLockFile(const std::string& path, int& fd);

// Closes a lock file that was not taken.
void closeLockFile(int fd);

// Removes each of `paths` (taken, with their descriptors `fds`) while it is still locked, then
// unlocks it, the last first.
void releaseLockFiles(std::span<const int> fds, std::span<const std::string> paths);

}  // namespace tonex::lock_files
