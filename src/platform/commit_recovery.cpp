#include "platform/commit_recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/commit_record.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/interrupt_hold.h"
#include "platform/output_key.h"
#include "platform/output_lock.h"

namespace tonex {
namespace {

// The names of the folder `folder` (as directoryOf gives it) that `wanted` picks; empty when it
// cannot be read.
template <typename Pick>
std::vector<std::string> namesIn(const std::string& folder, Pick wanted) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(directoryPath(folder));
  if (directory == nullptr) return names;
  while (const dirent* entry = ::readdir(directory)) {
    if (wanted(std::string(entry->d_name))) names.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

void removeTemporariesOf(const std::string& folder, const std::string& key) {
  for (const std::string& name :
       namesIn(folder, [&](const std::string& n) { return keyOfTemporaryName(n) == key; })) {
    std::string path = folder + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
}

// Puts one recorded temporary in place, when its target still holds the file it held then.
void finishRename(const RecordedRename& rename) {
  std::string now = fileVersionOf(rename.target);
  if (now == rename.temporaryIdentity) return;  // renamed before the run was killed
  if (fileVersionOf(rename.temporary) != rename.temporaryIdentity) return;  // missing: the output stays
  InterruptHold hold;
  if (now == rename.oldIdentity) {
    ::rename(rename.temporary.c_str(), rename.target.c_str());
  } else {
    ::unlink(rename.temporary.c_str());  // another file has taken the name since: it stays
  }
}

void syncFolder(const std::string& folder) {
  int fd = ::open(directoryPath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Finishes the record `recordPath` under the lock on the outputs it names (on `lockNames` when it
// cannot be read, none: then it is left). The record's first output when it was finished.
std::optional<std::string> finishRecord(const std::string& recordPath, std::vector<std::string> lockNames) {
  {
    LeftRecord peek(recordPath);
    if (peek.state() == LeftRecord::State::kRead) lockNames = peek.content().outputs;
    if (peek.state() == LeftRecord::State::kNone || peek.state() == LeftRecord::State::kHeld) return {};
  }
  if (lockNames.empty()) return {};
  OutputLock lock = OutputLock::take(lockNames);
  if (!lock.held()) return {};
  LeftRecord record(recordPath);
  if (record.state() != LeftRecord::State::kRead) {
    record.remove();  // not whole: its run was killed before it replaced anything
    return {};
  }
  std::vector<std::string> replaced;
  for (const RecordedRename& rename : record.content().renames) {
    finishRename(rename);
    syncFolder(directoryOf(rename.target));
    replaced.push_back(identityOfVersion(rename.oldIdentity));
  }
  record.remove();
  OutputLock::removeUnheldIdentityLocks(replaced);
  return record.content().outputs.front();
}

}  // namespace

bool finishKilledCommit(std::span<const std::string> names) {
  std::string path = resolveDosPath(names.front());
  if (path.empty()) return false;
  return finishRecord(commitRecordPathOf(absolutePathOf(path)), {names.begin(), names.end()}).has_value();
}

void removeLeftTemporaries(std::span<const std::string> names) {
  for (const std::string& name : names) {
    std::string path = resolveDosPath(name);
    if (path.empty()) continue;
    if (LeftRecord(commitRecordPathOf(path)).state() == LeftRecord::State::kHeld) continue;
    std::string key = outputKeyOfPath(path);
    removeTemporariesOf(directoryOf(path), key);
    std::string target;
    if (followSymbolicLinks(path, target) && directoryOf(target) != directoryOf(path)) {
      removeTemporariesOf(directoryOf(target), key);
    }
  }
}

std::vector<std::string> recoverFolder(const std::string& folder) {
  std::string place = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (DIR* directory = ::opendir(directoryPath(place))) {
    ::closedir(directory);
  } else {
    int error = errno;
    failOnStandardError(message(TextId::kDirectoryUnusable, asName(folder), asName(std::strerror(error))));
  }
  std::vector<std::string> finished;
  auto isRecord = [](const std::string& n) { return !keyOfCommitRecord(n).empty(); };
  for (const std::string& name : namesIn(place, isRecord)) {
    std::string base = baseNameOfKey(keyOfCommitRecord(name));
    std::vector<std::string> lockNames;
    if (!base.empty()) lockNames.push_back(place + base + ".RCP");
    if (auto output = finishRecord(place + name, lockNames)) finished.push_back(*output);
  }
  std::vector<std::string> keys;
  for (const std::string& name :
       namesIn(place, [](const std::string& n) { return !keyOfTemporaryName(n).empty(); })) {
    keys.push_back(keyOfTemporaryName(name));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (const std::string& key : keys) {
    std::string base = baseNameOfKey(key);
    if (base.empty()) continue;  // a hashed key names no output that could be locked
    const std::string names[] = {place + base + ".RCP"};
    OutputLock lock = OutputLock::take(names);
    if (lock.held()) removeLeftTemporaries(names);
  }
  OutputLock::removeEveryUnheldLockFile();
  return finished;
}

}  // namespace tonex
