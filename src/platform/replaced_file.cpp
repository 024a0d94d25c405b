#include "platform/replaced_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/commit_record.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/interrupt_hold.h"
#include "platform/output_key.h"
#include "platform/temporary_files.h"

namespace tonex {
namespace {

// The stream of a replaced file appends to its content in memory.
ssize_t appendToContent(void* content, const char* bytes, std::size_t size) {
  try {
    static_cast<std::vector<char>*>(content)->insert(static_cast<std::vector<char>*>(content)->end(), bytes,
                                                     bytes + size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
  return static_cast<ssize_t>(size);
}

constexpr int kNameAttempts = 100;

bool canCreateIn(const std::string& directory) {
  const char* path = directoryPath(directory);
  return isRealDirectory(path) && ::access(path, W_OK | X_OK) == 0;
}

// True when the existing regular file `path` can be opened for writing (opened and closed again,
// unchanged): the system's own answer, which also knows the files that only grow or never change.
bool opensForWriting(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A new file beside `path` that no one else has, registered for removal on an interrupt; -1 when
// none can be made.
// Its name holds the key of the output (".tonex-KEY-PID-N.tmp"), so that a later run on the same
// outputs knows it for theirs.
int createTemporaryBeside(const std::string& path, const std::string& key, std::string& temporary) {
  std::string stem = directoryOf(path) + ".tonex-" + key + "-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = stem + std::to_string(attempt) + ".tmp";
    int fd = createRegisteredTemporary(temporary);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the new file `fd` the owner, group and mode of `old`; false when the system does not let
// this user give all three (the kernel may also drop a set-group-ID bit silently: looked at after).
bool takeOwnerAndMode(int fd, const struct stat& old) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &made) != 0) return false;
  return made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
         (made.st_mode & 07777) == (old.st_mode & 07777);
}

// True when the file has extended attributes (an access list, attributes of the user's). The
// security label that some systems put on every file is left out: a new file gets its directory's,
// as the old one did.
bool hasExtendedAttributes(const std::string& path) {
  ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(path.c_str(), names.data(), names.size());
  if (size < 0) return true;  // changed meanwhile: the safe answer
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t start = 0; start < names.size();) {
    std::size_t end = names.find('\0', start);
    if (end == std::string::npos) end = names.size();
    if (names.compare(start, end - start, "security.selinux") != 0) return true;
    start = end + 1;
  }
  return false;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// True when `size` bytes fit under the file size limit and, where the file system can reserve
// room, that room is there: a write in place then cannot stop halfway for either reason.
bool roomFor(int fd, std::size_t size) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
    return false;
  }
  if (size == 0) return true;
  int result;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}

// True when no file of `directory` can be renamed or removed: an append-only or immutable folder
// (chattr +a, +i). A new file made there to be renamed would stay for good.
bool keepsItsEntries(const std::string& directory) {
  int fd = ::open(directoryPath(directory), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool kept = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  ::close(fd);
  return kept;
}

// True when `path` is the root of a mount (a file mounted over another): no rename can replace it.
bool isMountPoint(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
      (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  struct stat file {};
  struct stat folder {};
  std::string directory = directoryOf(path);
  return ::stat(path.c_str(), &file) == 0 && ::stat(directoryPath(directory), &folder) == 0 &&
         file.st_dev != folder.st_dev;
}

// True when the file system of `directory` shows room for `size` more bytes (a new file that cannot
// be removed again is made only then).
bool showsRoomFor(const std::string& directory, std::size_t size) {
  struct statvfs info {};
  if (::statvfs(directoryPath(directory), &info) != 0) return true;
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize >= size + std::size_t{65536};
}

constexpr std::size_t kCopyBlock = 65536;

// A file without a name for content that is written as the run goes (the LOG): in the output's own
// folder where the file system can make one (the room it takes is then the output's), else in the
// temporary directory. It has no name, so nothing of it is left whatever ends the program.
int openSpool(const std::string& directory) {
  const char* tmp = std::getenv("TMPDIR");
  std::string places[] = {directoryPath(directory), tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp"};
  for (const std::string& place : places) {
    int fd = ::open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  std::string pattern = places[1] + "/.tonex-spool-XXXXXX";
  InterruptHold hold;
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

// True when the output `path`, whose links lead to `target`, may be written: a regular file of a
// real file system, or a new name in a folder of one, and refused as a plain open for writing would
// refuse it. A file without any write permission is read-only for everyone, as the read-only
// attribute of a DOS file is, also for a user whom the system would let write it anyway. `path` is
// also looked at as opening it follows its links: the kernel's own links (/proc/self/ns/net) lead
// where no link text says.
bool mayWrite(const std::string& path, const std::string& target) {
  struct stat opened {};
  if (::stat(path.c_str(), &opened) == 0) {
    struct stat existing {};
    return ::stat(target.c_str(), &existing) == 0 && existing.st_dev == opened.st_dev &&
           existing.st_ino == opened.st_ino && isRealRegularFile(target) && !isReadOnlyFile(target) &&
           opensForWriting(target);
  }
  return errno == ENOENT && canCreateIn(directoryOf(target));
}

// A stream that writes to a spool file (openSpool) for `directory`, the spool's own descriptor put in
// `spoolFd`; null when either cannot be opened.
std::FILE* openSpoolStream(const std::string& directory, int& spoolFd) {
  spoolFd = openSpool(directory);
  if (spoolFd < 0) return nullptr;
  int streamFd = ::fcntl(spoolFd, F_DUPFD_CLOEXEC, 0);
  if (streamFd < 0) return nullptr;
  std::FILE* stream = ::fdopen(streamFd, "wb");
  if (stream == nullptr) ::close(streamFd);
  return stream;
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& name, TextId openFailure, Storage storage) : name_(name) {
  std::string path = resolveDosPath(name);
  if (path.empty() || !followSymbolicLinks(path, target_) || !mayWrite(path, target_)) {
    fail(openFailure, asName(name_));
  }
  path_ = path;
  key_ = outputKeyOfPath(path);
  std::FILE* stream = nullptr;
  if (storage == Storage::kSpooled) {
    stream = openSpoolStream(directoryOf(target_), spoolFd_);
  } else {
    cookie_io_functions_t appendOnly{};
    appendOnly.write = appendToContent;
    stream = ::fopencookie(&content_, "wb", appendOnly);
  }
  if (stream == nullptr) fail(openFailure, asName(name_));
  memory_ = DataFile(stream);
}

std::size_t ReplacedFile::contentSize() const {
  if (spoolFd_ < 0) return content_.size();
  struct stat info {};
  return ::fstat(spoolFd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// Writes the content from the start of `fd`: from memory, or copied from the spool file.
bool ReplacedFile::writeContent(int fd) const {
  if (spoolFd_ < 0) return writeAll(fd, reinterpret_cast<const char*>(content_.data()), content_.size());
  std::vector<char> buffer(kCopyBlock);
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(spoolFd_, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::pwrite(fd, buffer.data() + done, static_cast<std::size_t>(n - done), offset + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    offset += n;
  }
}

void ReplacedFile::failOnWrite() const { fail(TextId::kWriteFailed, asName(name_)); }

void ReplacedFile::flush() {
  if (std::fflush(memory_.get()) != 0) failOnWrite();
}

ReplacedFile::~ReplacedFile() {
  memory_.close();  // first: closing the stream still writes to content_
  if (inPlaceFd_ >= 0) abandonInPlace();
  if (!temporary_.empty()) removeRegisteredTemporary(temporary_);
  if (spoolFd_ >= 0) ::close(spoolFd_);
}

void ReplacedFile::commit() { commitTogether({this}); }

std::span<const std::uint8_t> ReplacedFile::bytes() {
  flush();
  return {content_.data(), content_.size()};
}

void ReplacedFile::finishMemory() {
  if (!memory_.close()) failOnWrite();
}

// Chooses how the commit puts the content in place (as the header describes), `old` being what the
// target is now (null when the name holds no file). For kRename it has made the temporary file
// (temporary_, open as `temporaryFd`) and given it the old file's owner, group and mode. A name that
// holds something other than a regular file now, or a new file that can be given neither room nor a
// place: the write-failure message.
ReplacedFile::Replacement ReplacedFile::chooseReplacement(const struct stat* old, int& temporaryFd) {
  // Looked at when the output was started; something else may have taken the name meanwhile.
  if (old != nullptr && !S_ISREG(old->st_mode)) failOnWrite();
  // Where no rename can put a new file in place (an append-only folder, a file mounted over another),
  // none is made: the old file is written in place, a new one made at the commit.
  if (keepsItsEntries(directoryOf(target_)) || (old != nullptr && isMountPoint(target_))) {
    if (old != nullptr) return Replacement::kOverwrite;
    if (!showsRoomFor(directoryOf(target_), contentSize())) failOnWrite();
    return Replacement::kCreate;
  }
  if (old != nullptr && (old->st_nlink > 1 || hasExtendedAttributes(target_))) return Replacement::kOverwrite;
  std::string temporary;
  int fd = createTemporaryBeside(target_, key_, temporary);
  if (fd < 0) {
    if (old == nullptr) failOnWrite();
    return Replacement::kOverwrite;
  }
  temporary_ = temporary;
  // The new file may also have been given attributes that the old one lacks: the access list that
  // the directory hands to every new file.
  if (old != nullptr && (!takeOwnerAndMode(fd, *old) || hasExtendedAttributes(temporary_))) {
    ::close(fd);
    removeRegisteredTemporary(temporary_);
    temporary_.clear();
    return Replacement::kOverwrite;
  }
  temporaryFd = fd;
  return Replacement::kRename;
}

// Chooses how the output replaces its target and, for a rename, writes the bytes to the temporary
// file.
void ReplacedFile::stage() {
  finishMemory();
  struct stat old {};
  bool exists = ::stat(target_.c_str(), &old) == 0;
  int fd = -1;
  replacement_ = chooseReplacement(exists ? &old : nullptr, fd);
  if (replacement_ != Replacement::kRename) return;
  // The write clears the set-ID bits that the new file was just given: they are given again.
  bool written = writeContent(fd) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written) failOnWrite();  // the destructor removes it
}

// Opens the target to be written in place and makes sure that the whole content will fit, before
// any file of the commit is touched.
void ReplacedFile::openInPlace() {
  int flags =
      replacement_ == Replacement::kCreate ? O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW : O_WRONLY | O_NONBLOCK;
  inPlaceFd_ = ::open(target_.c_str(), flags | O_CLOEXEC, 0666);
  if (replacement_ == Replacement::kCreate && inPlaceFd_ >= 0) created_ = true;
  struct stat info {};
  if (inPlaceFd_ >= 0 && (::fstat(inPlaceFd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(inPlaceFd_);
    inPlaceFd_ = -1;
  }
  if (inPlaceFd_ < 0) failOnWrite();
  inPlaceMode_ = info.st_mode & 07777;
  inPlaceTimes_[0] = info.st_atim;
  inPlaceTimes_[1] = info.st_mtim;
  // The destructor gives back what the reservation changed when the write does not follow.
  if (!roomFor(inPlaceFd_, contentSize())) failOnWrite();
}

// Undoes what preparing a write in place that then did not happen changed: the room reserved past
// the end of the file, the set-ID bits that the reservation cleared and the file's times.
void ReplacedFile::abandonInPlace() {
  if (created_) {  // a new file: emptied and, where the folder lets it, removed
    ::ftruncate(inPlaceFd_, 0);
    ::close(inPlaceFd_);
    inPlaceFd_ = -1;
    ::unlink(target_.c_str());
    return;
  }
  struct stat info {};
  if (::fstat(inPlaceFd_, &info) == 0 && ::ftruncate(inPlaceFd_, info.st_size) == 0 &&
      ::fstat(inPlaceFd_, &info) == 0 && (info.st_mode & 07777) != inPlaceMode_) {
    ::fchmod(inPlaceFd_, inPlaceMode_);
  }
  ::futimens(inPlaceFd_, inPlaceTimes_);
  ::close(inPlaceFd_);
  inPlaceFd_ = -1;
}

// Overwrites the opened target from the start and cuts it to the new length.
void ReplacedFile::writeInPlace() {
  InterruptHold hold;
  int fd = inPlaceFd_;
  inPlaceFd_ = -1;
  bool written =
      writeContent(fd) && ::ftruncate(fd, static_cast<off_t>(contentSize())) == 0 && ::fsync(fd) == 0;
  // Reserving room and writing clear the set-user-ID and set-group-ID bits unless the system's
  // administrator does it; the file's owner may set them again (anyone else is refused: they stay
  // cleared).
  struct stat after {};
  if (written && ::fstat(fd, &after) == 0 && (after.st_mode & 07777) != inPlaceMode_) {
    ::fchmod(fd, inPlaceMode_);
  }
  written = ::close(fd) == 0 && written;
  if (!written) failOnWrite();
}

// Renames the staged temporary file over the target; a refused rename (a directory that lets no one
// replace another user's file) writes the target in place instead.
void ReplacedFile::moveIntoPlace() {
  if (replacement_ != Replacement::kRename || temporary_.empty()) return;
  if (renameRegisteredTemporary(temporary_, target_)) {
    temporary_.clear();
    return;
  }
  removeRegisteredTemporary(temporary_);
  temporary_.clear();
  replacement_ = Replacement::kOverwrite;
  openInPlace();
  writeInPlace();
}

void ReplacedFile::commitIfNew() {
  if (created_ && inPlaceFd_ >= 0) {  // made by the commit that failed, its room reserved
    writeInPlace();
    return;
  }
  struct stat info {};
  if (::lstat(target_.c_str(), &info) == 0 || errno != ENOENT) return;
  if (inPlaceFd_ >= 0) abandonInPlace();
  if (temporary_.empty()) stage();  // else staged by the commit that failed
  InterruptHold hold;
  switch (replacement_) {
    case Replacement::kRename:
      moveIntoPlace();
      break;
    case Replacement::kCreate:
      openInPlace();
      writeInPlace();
      break;
    case Replacement::kOverwrite:  // a file has taken the name meanwhile: it is not touched
      break;
  }
}

// Writes the commit record of `files` (staged) when a kill between two of their replacements could
// leave some new and the others old, and one of them can be finished by a rename; a record that
// cannot be written ends the run with the write-failure message, before anything is replaced.
void recordCommit(std::initializer_list<ReplacedFile*> files, CommitRecord& record) {
  using Replacement = ReplacedFile::Replacement;
  CommitRecordContent content;
  ReplacedFile* first = nullptr;
  int replaced = 0;
  for (ReplacedFile* file : files) {
    if (file == nullptr) continue;
    if (first == nullptr) first = file;
    content.outputs.push_back(absolutePathOf(file->path_));
    ++replaced;
    if (file->replacement_ != Replacement::kRename || file->temporary_.empty()) continue;
    content.renames.push_back({absolutePathOf(file->temporary_), absolutePathOf(file->target_),
                               fileVersionOf(file->temporary_), fileVersionOf(file->target_)});
  }
  if (replaced < 2 || content.renames.empty()) return;
  std::string recordPath = commitRecordPathOf(content.outputs.front());
  // A record in a folder that keeps every name could not be removed again: none is made there.
  if (keepsItsEntries(directoryOf(recordPath))) return;
  if (!record.write(recordPath, content)) first->failOnWrite();
}

void commitTogether(std::initializer_list<ReplacedFile*> files) {
  for (ReplacedFile* file : files) {
    if (file != nullptr) file->stage();
  }
  // From the room reserved for the first write in place to the last rename no interrupt takes
  // effect: it would leave some of the outputs new and the others old, or an old file with room
  // reserved that it does not use. The new files that cannot be removed again come last.
  InterruptHold hold;
  using Replacement = ReplacedFile::Replacement;
  for (ReplacedFile* file : files) {
    if (file != nullptr && file->replacement_ == Replacement::kOverwrite) file->openInPlace();
  }
  for (ReplacedFile* file : files) {
    if (file != nullptr && file->replacement_ == Replacement::kCreate) file->openInPlace();
  }
  CommitRecord record;  // removed after the last rename, with the signals still held
  recordCommit(files, record);
  for (ReplacedFile* file : files) {
    if (file != nullptr && file->replacement_ != Replacement::kRename) file->writeInPlace();
  }
  for (ReplacedFile* file : files) {
    if (file != nullptr) file->moveIntoPlace();
  }
}

}  // namespace tonex
