// The lock that keeps two runs from writing the same outputs at once.
//
// The outputs of a run share a folder and a base name (OUT.RCP, OUT.MID and OUT.LOG). The lock is a
// set of advisory locks (flock) on files kept in the user's runtime directory ($XDG_RUNTIME_DIR),
// else the temporary directory ($TMPDIR, else /tmp), never among the user's files: one named after
// the outputs' folder (its device and inode) and the base name in upper case, and one named after
// the identity (device and inode) of each output that exists, so that one file reached through
// another folder or name (a hard or symbolic link) is locked too. They are taken in the order of
// their names, so two runs never wait for each other crosswise; once all are held, every output name
// is looked at again, and a name that now leads to another file (renamed meanwhile) makes the run
// let them all go and take them anew. A run holds the lock from the moment it looks at the old
// outputs for its commit until its last file is in place, so two runs on the same outputs end as if
// one had run after the other; runs on other outputs, also in the same folder, do not wait. A run
// removes its lock files as it releases them (a run that waited on one then takes a new one), with
// the signals held from the making of each file to its removal, so lock files are left only by a
// run that was killed (SIGKILL, a crash), and stay empty.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/message.h"

namespace tonex {

class OutputLock {
 public:
  OutputLock() = default;
  OutputLock(OutputLock&& other) noexcept;
  OutputLock& operator=(OutputLock&& other) noexcept;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
  ~OutputLock();  // releases the locks and removes their files

  // Locks the outputs `names` (DOS-style names; the first gives the folder and the base name),
  // waiting up to 10 seconds in all for a run that holds any of them. Never throws: what went wrong
  // is kept for refusal().
  static OutputLock take(std::span<const std::string> names);

  // Remove the lock files that no run holds (left by killed runs): those of the file identities
  // `identities` (as fileIdentityOf gives them), or every one of the lock folder.
  static void removeUnheldIdentityLocks(std::span<const std::string> identities);
  static void removeEveryUnheldLockFile();

  // True when every lock is held (also when the outputs' folder cannot be looked at: such outputs
  // cannot be written either, and their commit says so).
  bool held() const { return state_ == State::kHeld; }
  // True once take() has been tried, whatever it gave.
  bool tried() const { return state_ != State::kNotTried; }
  // Why the lock is not held, naming `shown` (the output as the user named it): another run held
  // the outputs for the whole wait, or no lock file could be made (where, why, and how to name
  // another folder for them).
  // REQUIRES: tried() && !held().
  Message refusal(const std::string& shown) const;

 private:
  enum class State { kNotTried, kHeld, kBusy, kUnavailable };
  struct Held {
    int fd;
    std::string path;
  };
  void release();

  std::vector<Held> held_;
  State state_ = State::kNotTried;
  std::string lockDirectory_;  // for refusal(): where the lock files are made
  int error_ = 0;              // for refusal(): why one could not be
};

}  // namespace tonex
