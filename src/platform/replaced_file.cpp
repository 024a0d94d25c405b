#include "platform/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_files.h"

namespace tonex {
namespace {

constexpr int kNameAttempts = 100;

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new file beside `path` that no one else has: open with O_EXCL, so an existing file is
// never taken over. Mode 0666 less the umask, as for any new file. Returns -1 when none can be made.
int createTemporary(const std::string& path, std::string& temporary) {
  std::string stem = directoryOf(path) + ".tonex-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = stem + std::to_string(attempt) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& name) : name_(name), path_(resolveDosPath(name)) {
  struct stat existing {};
  bool exists = ::stat(path_.c_str(), &existing) == 0;
  // A file that could not be opened for writing is refused as the plain open would have refused it.
  // A file without any write permission is read-only for everyone, as the read-only attribute of a
  // DOS file is, also for a user whom the system would let write it anyway.
  if (exists && (S_ISDIR(existing.st_mode) || isReadOnlyFile(path_) || ::access(path_.c_str(), W_OK) != 0)) {
    fail(formatText(texts::kOpenFailed, name_.c_str()));
  }
  int fd = createTemporary(path_, temporary_);
  if (fd < 0) {
    temporary_.clear();
    fail(formatText(texts::kOpenFailed, name_.c_str()));
  }
  if (exists) ::fchmod(fd, existing.st_mode & 07777);
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    fail(formatText(texts::kOpenFailed, name_.c_str()));
  }
  file_ = DataFile(stream);
}

ReplacedFile::~ReplacedFile() {
  if (temporary_.empty()) return;
  file_.close();
  ::unlink(temporary_.c_str());
}

void ReplacedFile::commit() {
  std::FILE* stream = file_.get();
  bool written = stream != nullptr && std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  written = file_.close() && written;
  if (!written || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fail(formatText(texts::kWriteFailed, name_.c_str()));  // the destructor removes the temporary file
  }
  temporary_.clear();
}

}  // namespace tonex
