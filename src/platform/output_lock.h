// The lock that keeps two runs from writing the same outputs at once.
//
// The outputs of a run share a folder and a base name (OUT.RCP, OUT.MID and OUT.LOG); the lock is
// an advisory lock (flock) on a file named after that folder's device and inode and the base name in
// upper case, kept in the user's runtime directory ($XDG_RUNTIME_DIR), else the temporary directory
// ($TMPDIR, else /tmp), never among the user's files. A run holds it from the moment it looks at the
// old outputs for its commit until its last file is in place, so two runs on the same outputs end as
// if one had run after the other; runs on other outputs, also in the same folder, do not wait. A
// run removes its lock file as it releases the lock (a run that waited on it then takes a new one),
// so lock files are left only by a run that was killed, and stay empty.
#pragma once

#include <string>
#include <utility>

namespace tonex {

class OutputLock {
 public:
  OutputLock() = default;
  OutputLock(OutputLock&& other) noexcept
      : fd_(other.fd_), path_(std::move(other.path_)), held_(other.held_), tried_(other.tried_) {
    other.fd_ = -1;
  }
  OutputLock& operator=(OutputLock&& other) noexcept;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
  ~OutputLock();  // releases the lock and removes its file

  // Locks the outputs of `name` (a DOS-style name of any of them), waiting up to 10 seconds for a
  // run that holds them. The result is held() when the lock is taken, and also when no lock file can
  // be had at all (no usable runtime or temporary directory, a folder that cannot be looked at): the
  // lock only orders runs that can all take it.
  static OutputLock take(const std::string& name);

  // False only when another run held the outputs for the whole wait.
  bool held() const { return held_; }
  // True once take() has been tried, whatever it gave.
  bool tried() const { return tried_; }

 private:
  void release();

  int fd_ = -1;
  std::string path_;  // the lock file
  bool held_ = false;
  bool tried_ = false;
};

}  // namespace tonex
