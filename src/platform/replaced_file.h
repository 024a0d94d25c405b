// An output file that is touched only once its whole content is known.
//
// The bytes are kept in memory (a song is at most 36 tracks of 65,536 bytes and its header) and the
// file is written only by the commit, after every stage of the conversion has finished, so a fault
// during the conversion never changes an old file and never leaves a new one. The commit keeps what
// the user had:
//
// - A symbolic link stays a link: the file it leads to (through every link) gets the new bytes.
// - The file gets them through a new temporary file in its own directory that is renamed over it,
//   when that changes nothing else: when the name is new, or the old file has one link, no extended
//   attributes (such as an access list), and the temporary file gets none either (a directory's
//   default access list) and can be given its owner, group and mode. An interrupt meanwhile removes the
//   temporary file; a failed write leaves the old file exactly as it was.
// - Otherwise (several hard links, a directory the user cannot write to, an owner the user cannot
//   give away, a rename that is refused) the old file is written in place: its size limit and free
//   space are checked first (the room is reserved where the file system can), then its bytes are
//   overwritten from the start and it is cut to the new length, with interrupts held until that is
//   done. A name that no longer holds a regular file at the commit (someone replaced the file
//   meanwhile) is not touched: the write-failure message. Only a write that the system refuses
//   after the check (an input/output error, a disk that fills up where room cannot be reserved)
//   can then leave the old file partly overwritten; the run ends with the write-failure message
//   naming it.
//
// Where no rename can put a new file in place, no temporary file is made at all: in a folder whose
// entries cannot be renamed or removed (append-only or immutable) an old file is written in place
// and a new one is created by the commit itself (only when the file system shows room for it, and
// after every other output has been prepared); a file that is a mount point is written in place.
//
// Several outputs of one run are committed together: each is first written to its temporary file,
// then (interrupts held from here to the end) those to be written in place are opened and their
// room made sure of, then those are written and the temporary files renamed. A fault before the
// writes leaves every file as it was (a new file of an append-only folder whose room then cannot be
// reserved stays there, empty, as the folder keeps every name); an interrupt takes effect only once all are
// done. Only a write in place or a rename that the system refuses after the checks can leave some outputs new
// and the others old. Where more than one file is replaced and one of them by a rename, a commit record
// (platform/commit_record.h) is written before the first replacement and removed after the last:
// a run killed meanwhile is finished by the next run on those outputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/texts.h"
#include "platform/file_access.h"

struct stat;  // the system's description of a file

namespace tonex {

class CommitRecord;

class ReplacedFile {
 public:
  // Starts the output `name` (a DOS-style name). The run ends with TextId::kOpenFailed
  // naming `name` when a plain open for writing would fail or the file is read-only: an existing file
  // without write permission (for anyone, or for this user), one that the system does not let be
  // opened for writing (append-only, immutable), one that is not a regular file, a directory where
  // the user cannot create the file.
  // `openFailure` replaces that message (the LOG has its own). The content is kept in memory, or,
  // kSpooled, in a file without a name (in the output's folder where its file system can make one,
  // else in the temporary directory) from which the commit copies it: for content that grows as the
  // run goes, such as the LOG, and that need not take memory.
  enum class Storage { kMemory, kSpooled };
  explicit ReplacedFile(const std::string& name, TextId openFailure = TextId::kOpenFailed,
                        Storage storage = Storage::kMemory);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();  // forgets the bytes; a temporary file of a failed commit is removed

  // The stream to write through writeBlock (messages naming `name`); it writes to memory.
  DataFile& file() { return memory_; }
  // Hands what was written through file() on (to memory or the spool file); a failure ends the run
  // with the write-failure message.
  void flush();
  // The bytes written so far (kept in memory only); valid until the next write or the commit.
  std::span<const std::uint8_t> bytes();
  // Makes room in memory for `size` bytes at once, so that the content never has to be moved while
  // it grows (a growing buffer briefly holds two copies of itself).
  void reserve(std::size_t size) { content_.reserve(size); }
  // Takes `content` whole as the file's bytes, without copying it; nothing may have been written
  // through file() before, nor after.
  void adopt(std::vector<std::uint8_t>&& content) { content_ = std::move(content); }

  // Writes the output as described above. Any failure ends the run with TextId::kWriteFailed
  // naming `name`.
  void commit();
  // Writes the output as commit() does, but only when its name holds no file at all; what was
  // written into it so far is its content. For a LOG that a failed run leaves.
  void commitIfNew();

 private:
  // How the commit puts the content in place.
  enum class Replacement {
    kRename,     // a new file beside the target (temporary_), written when staged, renamed over it
    kOverwrite,  // the old file written in place
    kCreate,     // a new file that the commit itself creates, where no rename can put one in place
  };

  friend void commitTogether(std::initializer_list<ReplacedFile*> files);
  friend void recordCommit(std::initializer_list<ReplacedFile*> files, CommitRecord& record);
  // Ends the run with the write-failure message naming the output: every failed step of its writing
  // ends here.
  [[noreturn]] void failOnWrite() const;
  void finishMemory();
  std::size_t contentSize() const;
  bool writeContent(int fd) const;
  Replacement chooseReplacement(const struct stat* old, int& temporaryFd);
  void stage();
  void openInPlace();
  void abandonInPlace();
  void writeInPlace();
  void moveIntoPlace();

  std::string name_;                   // as the user named it, for messages
  std::string path_;                   // the name as found on this system (its links not followed)
  std::string key_;                    // the key of the output (platform/output_key.h)
  std::string target_;                 // the file that gets the bytes, every symbolic link followed
  std::vector<std::uint8_t> content_;  // the content, filled through memory_ (or adopted)
  DataFile memory_;                    // the stream that writes the content
  int spoolFd_ = -1;                   // the spool file of kSpooled content
  std::string temporary_;              // the staged temporary file; empty when there is none
  Replacement replacement_ = Replacement::kRename;  // chosen by stage()
  bool created_ = false;                            // a kCreate file has been created
  int inPlaceFd_ = -1;                    // the target opened for the write in place, its room made sure of
  unsigned inPlaceMode_ = 0;              // its permission bits when it was opened
  struct timespec inPlaceTimes_[2] = {};  // its times of access and change then
};

// Commits several outputs as described above: all of them or, up to the renames, none of those that
// take the rename path. Null entries (an output that this run does not make) are passed over.
void commitTogether(std::initializer_list<ReplacedFile*> files);

}  // namespace tonex
