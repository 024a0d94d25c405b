// The temporary files of the platform layer: created and registered so that the interrupt handlers
// (platform/interrupt_cleanup.h) can remove them, and forgotten once removed or renamed. Only the
// platform layer uses these.
#pragma once

#include <string>

namespace tonex {

// Creates the new file `path` (O_EXCL, mode 0666 less the umask) and registers it for removal by
// the handlers, with the signals held in between, so that a signal never removes a file that is not
// the program's. Returns the open descriptor, or -1 (errno set) when the file cannot be made or the
// register is full.
int createRegisteredTemporary(const std::string& path);

// Registers the existing file `path` for removal by the handlers (the lock file while its lock is
// held); false when the register is full.
bool registerForRemoval(const std::string& path);

// Removes the registered file `path` and forgets it.
void removeRegisteredTemporary(const std::string& path);

// Renames the registered file `path` to `target` (a name in the same folder) and forgets it; false
// (the file still registered) when the rename fails. The file is made, renamed and removed relative
// to a handle of its folder opened when it was registered: a folder moved meanwhile keeps nothing.
bool renameRegisteredTemporary(const std::string& path, const std::string& target);

// Removes every registered file; safe in a signal handler, for the interrupt handlers alone.
void removeRegisteredFilesOnInterrupt();

}  // namespace tonex
