// Finishing what a killed run left: the renames of its commit that remain (platform/commit_record.h),
// its temporary files and its lock files. Every step is taken under the lock on the outputs it
// concerns (platform/output_lock.h), so nothing of a run that still lives is touched.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tonex {

// Finishes the commit that a killed run left for the outputs `names` (DOS-style names; the first
// gives the folder and the key), taking the locks on the outputs that its record names: each
// temporary file not yet renamed is renamed over the name it replaces, when that name still holds
// the file it held then; a temporary already renamed is done; one that is missing, or whose name
// now holds another file, leaves that output as it is. Then the record is removed, with the lock
// files of the files that the renames replaced. True when a record was finished; false when there
// was none, or when a live run holds it or its outputs (it is left alone).
bool finishKilledCommit(std::span<const std::string> names);

// Removes the temporary files that killed runs left for the outputs `names`: in the outputs'
// folders and in those of the files that their links lead to.
// REQUIRES: this run holds the lock on `names`.
void removeLeftTemporaries(std::span<const std::string> names);

// Does both for every record and temporary file of the folder `folder` (a path on this system),
// then removes every lock file that no run holds. Returns the first output of each record it
// finished, as its record names it. The folder must be one that can be read: else the
// directory message, status 1.
std::vector<std::string> recoverFolder(const std::string& folder);

}  // namespace tonex
