#include "platform/commit_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/interrupt_hold.h"
#include "platform/output_key.h"

namespace tonex {
namespace {

// The record is a list of fields, each ended by a zero byte (no path holds one): the mark, the
// number of outputs and their paths, the number of renames and four fields for each, and the end
// mark, without which the record is not whole.
constexpr std::string_view kMark = "TONEX-COMMIT-1";
constexpr std::string_view kEndMark = "END";
constexpr std::string_view kPrefix = ".tonex-";
constexpr std::string_view kSuffix = ".commit";
constexpr std::size_t kLargestRecord = 1 << 20;

void addField(std::string& bytes, std::string_view field) {
  bytes += field;
  bytes += '\0';
}

std::string serialised(const CommitRecordContent& content) {
  std::string bytes;
  addField(bytes, kMark);
  addField(bytes, std::to_string(content.outputs.size()));
  for (const std::string& output : content.outputs) addField(bytes, output);
  addField(bytes, std::to_string(content.renames.size()));
  for (const RecordedRename& rename : content.renames) {
    for (const std::string* field :
         {&rename.temporary, &rename.target, &rename.temporaryIdentity, &rename.oldIdentity}) {
      addField(bytes, *field);
    }
  }
  addField(bytes, kEndMark);
  return bytes;
}

// Reads the fields of `bytes` back; false when they are not a whole record.
bool parse(const std::string& bytes, CommitRecordContent& content) {
  std::vector<std::string> fields;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) return false;
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  std::size_t at = 0;
  auto next = [&](std::string& field) {
    if (at >= fields.size()) return false;
    field = fields[at++];
    return true;
  };
  auto count = [&](std::size_t& value) {
    std::string field;
    if (!next(field) || field.empty() || field.size() > 6 ||
        field.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    value = std::stoul(field);
    return value <= fields.size();
  };
  std::string mark;
  std::size_t outputs = 0;
  if (!next(mark) || mark != kMark || !count(outputs)) return false;
  content.outputs.resize(outputs);
  for (std::string& output : content.outputs) {
    if (!next(output)) return false;
  }
  std::size_t renames = 0;
  if (!count(renames)) return false;
  content.renames.resize(renames);
  for (RecordedRename& rename : content.renames) {
    if (!next(rename.temporary) || !next(rename.target) || !next(rename.temporaryIdentity) ||
        !next(rename.oldIdentity)) {
      return false;
    }
  }
  return next(mark) && mark == kEndMark && at == fields.size() && !content.outputs.empty();
}

// Syncs the folder of `path`, so that its new or removed name lasts. A folder that this user may
// not read cannot be opened to be synced: its file system keeps the name as it keeps any other.
bool syncFolderOf(const std::string& path) {
  int fd = ::open(directoryPath(directoryOf(path)), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;
  bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
}

bool writeAllAt(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string fileVersionOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return fileIdentityOf(info.st_dev, info.st_ino) + "/" + std::to_string(info.st_size) + "/" +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

std::string identityOfVersion(const std::string& version) { return version.substr(0, version.find('/')); }

std::string commitRecordPathOf(const std::string& path) {
  return directoryOf(path) + std::string(kPrefix) + outputKeyOfPath(path) + std::string(kSuffix);
}

std::string keyOfCommitRecord(const std::string& name) {
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return {};
  }
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

std::string absolutePathOf(const std::string& path) {
  std::string folder = directoryOf(path);
  char resolved[PATH_MAX];
  if (::realpath(directoryPath(folder), resolved) == nullptr) return path;
  std::string absolute = resolved;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path.substr(folder.size());
}

bool CommitRecord::write(const std::string& path, const CommitRecordContent& content) {
  remove();
  {
    // A signal meanwhile never leaves a record that nobody holds and that is not whole.
    InterruptHold hold;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    path_ = path;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      remove();
      return false;
    }
  }
  if (!writeAllAt(fd_, serialised(content)) || ::fsync(fd_) != 0 || !syncFolderOf(path_)) {
    remove();
    return false;
  }
  return true;
}

void CommitRecord::remove() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());  // while it is still held
  ::close(fd_);
  fd_ = -1;
}

LeftRecord::LeftRecord(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      ::lstat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
    state_ = State::kHeld;  // or just removed by the run that held it: not this run's to touch
    return;
  }
  state_ = State::kUnreadable;
  if (static_cast<std::size_t>(opened.st_size) > kLargestRecord) return;
  std::string bytes(static_cast<std::size_t>(opened.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
  if (parse(bytes, content_)) state_ = State::kRead;
}

LeftRecord::~LeftRecord() {
  if (fd_ >= 0) ::close(fd_);
}

void LeftRecord::remove() {
  if (state_ != State::kUnreadable && state_ != State::kRead) return;
  ::unlink(path_.c_str());
  syncFolderOf(path_);
  state_ = State::kNone;
}

}  // namespace tonex
