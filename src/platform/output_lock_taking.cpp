// The output lock's waiting and taking in order, alike on every system; the system's part is in
// platform/lock_files.h.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/lock_files.h"
#include "platform/output_lock.h"

namespace tonex {
namespace {

constexpr std::chrono::milliseconds kWait{10000};
constexpr std::chrono::milliseconds kPoll{20};

}  // namespace

OutputLock::OutputLock(OutputLock&& other) noexcept
    : held_(std::move(other.held_)),
      state_(other.state_),
      lockDirectory_(std::move(other.lockDirectory_)),
      error_(other.error_) {
  other.held_.clear();
}

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::move(other.held_);
    state_ = other.state_;
    lockDirectory_ = std::move(other.lockDirectory_);
    error_ = other.error_;
    other.held_.clear();
  }
  return *this;
}

OutputLock::~OutputLock() { release(); }

// A run that waits on a lock file meanwhile finds, once it has it, that its name leads elsewhere or
// nowhere, and takes the lock again.
void OutputLock::release() {
  std::vector<int> fds;
  std::vector<std::string> paths;
  for (const Held& held : held_) {
    fds.push_back(held.fd);
    paths.push_back(held.path);
  }
  lock_files::releaseLockFiles(fds, paths);
  held_.clear();
}

Message OutputLock::refusal(const std::string& shown) const {
  if (state_ == State::kBusy) return message(TextId::kOutputBusy, asName(shown));
  return message(TextId::kLockUnavailable, asName(shown), asName(lockDirectory_),
                 asName(std::strerror(error_)));
}

OutputLock OutputLock::take(std::span<const std::string> names) {
  using lock_files::Attempt;
  OutputLock lock;
  lock.state_ = State::kHeld;
  if (!lock_files::findLockDirectory(lock.lockDirectory_)) {
    lock.error_ = EACCES;
    lock.state_ = State::kUnavailable;
    return lock;
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::vector<std::string> files = lock_files::lockFilesOf(names, lock.lockDirectory_);
    bool busy = false;
    for (const std::string& file : files) {
      int fd = -1;
      Attempt attempt = Attempt::kBusy;
      while ((attempt = lock_files::tryLockFile(file, fd)) == Attempt::kBusy) {
        if (std::chrono::steady_clock::now() - start >= kWait) break;
        std::this_thread::sleep_for(kPoll);
      }
      if (attempt == Attempt::kFailed) {
        lock.error_ = errno;
        lock.release();
        lock.state_ = State::kUnavailable;
        return lock;
      }
      if (attempt == Attempt::kBusy) {
        if (fd >= 0) lock_files::closeLockFile(fd);
        busy = true;
        break;
      }
      lock.held_.push_back({fd, file});
    }
    if (busy) {
      lock.release();
      lock.state_ = State::kBusy;
      return lock;
    }
    // An output renamed or made while the run waited is another file now: its own lock is taken.
    if (lock_files::lockFilesOf(names, lock.lockDirectory_) == files) return lock;
    lock.release();
  }
}

}  // namespace tonex
