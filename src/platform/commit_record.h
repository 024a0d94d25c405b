// The commit record: what a run that replaces several outputs at once writes beside them before it
// replaces the first, so that a run killed between two replacements (SIGKILL, a crash, a power
// cut) can be finished by the next one. It names every output of the run (the names that its lock
// covers) and, for each output put in place by a rename, the temporary file, the name it replaces,
// the identity of the temporary and that of the file it replaces. Every temporary is complete and
// synced before the record is made; the record is synced, and its folder, before the first
// replacement, and removed after the last rename. Its run holds a lock (flock) on it while it
// lives, so a record that nobody holds was left by a run that was killed: a process id would say
// nothing of a run on another host or in another container. Only the platform layer uses this.
//
// The record of the outputs OUT.RCP, OUT.MID and OUT.LOG is ".tonex-OUT.commit" in their folder
// (the key of the outputs, platform/output_key.h): one at a time, as one run at a time holds the
// lock on those outputs.
#pragma once

#include <string>
#include <vector>

namespace tonex {

// One output put in place by a rename; paths are absolute.
struct RecordedRename {
  std::string temporary;          // the complete new file
  std::string target;             // the name that it replaces
  std::string temporaryIdentity;  // the temporary's version (fileVersionOf)
  std::string oldIdentity;        // the replaced file's version; empty for a new name
};

// What tells one file from another even where a removed file's inode is given to the next one:
// its identity (fileIdentityOf), size and time of change of content, "IDENTITY/SIZE/SECONDS.NANO";
// empty when `path` (its links not followed) holds no file. A rename changes none of them.
std::string fileVersionOf(const std::string& path);
// The identity part of a version.
std::string identityOfVersion(const std::string& version);

struct CommitRecordContent {
  std::vector<std::string> outputs;  // every output of the run, as absolute paths
  std::vector<RecordedRename> renames;
};

// The record of the output `path` (a path on this system): ".tonex-KEY.commit" in its folder.
std::string commitRecordPathOf(const std::string& path);

// The key of the commit record named `name` (a file name without its folder); empty when `name` is
// not the name of one.
std::string keyOfCommitRecord(const std::string& name);

// `path` (a path on this system) as an absolute path, its folder's links followed; as it stands
// when its folder cannot be found.
std::string absolutePathOf(const std::string& path);

// A record that this run has written and holds. Its end (also on a fault) removes it.
class CommitRecord {
 public:
  CommitRecord() = default;
  CommitRecord(const CommitRecord&) = delete;
  CommitRecord& operator=(const CommitRecord&) = delete;
  ~CommitRecord() { remove(); }

  // Makes the record `path` with `content`, holds it and syncs it and its folder; false when any
  // of that fails (nothing is then left).
  bool write(const std::string& path, const CommitRecordContent& content);
  // Removes the record and lets it go.
  void remove();

 private:
  int fd_ = -1;
  std::string path_;
};

// A record that a killed run left, taken so that no other run can take it meanwhile.
class LeftRecord {
 public:
  enum class State {
    kNone,        // there is no record
    kHeld,        // a live run holds it: it is left alone
    kUnreadable,  // not whole: its run was killed before it replaced anything
    kRead,        // read: content() tells what to finish
  };
  // Opens and takes the record `path`, and reads it when nobody else holds it.
  explicit LeftRecord(const std::string& path);
  LeftRecord(const LeftRecord&) = delete;
  LeftRecord& operator=(const LeftRecord&) = delete;
  ~LeftRecord();

  State state() const { return state_; }
  const CommitRecordContent& content() const { return content_; }
  // Removes the record (kUnreadable or kRead) and syncs its folder.
  void remove();

 private:
  int fd_ = -1;
  std::string path_;
  State state_ = State::kNone;
  CommitRecordContent content_;
};

}  // namespace tonex
