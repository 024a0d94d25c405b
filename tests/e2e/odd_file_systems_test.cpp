// Outputs where no rename can replace a file (an append-only folder, a file mounted over another)
// are written without temporary files, every room made sure of before the first file changes; and
// the files of the kernel's pseudo file systems are never read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::RunResult;
using fixture::Workspace;

void writeInputs(const Workspace& ws) {
  e2e::writePlayableSong(ws);
  ws.write("TAB.TBL", "CH 1 2\n");
  ws.write("PART.PRT", fixture::partDataBytes({fixture::measureEnd()}));
  ws.write("SET.CM6", e2e::partSetup().bytes);
}

// The workspace's files without the filler of a full file system (too large to show).
std::map<std::string, std::string> filesOf(const Workspace& ws) {
  auto files = e2e::snapshot(ws);
  for (auto it = files.begin(); it != files.end();) {
    it = it->first.find(".filler") != std::string::npos ? files.erase(it) : std::next(it);
  }
  return files;
}

// A small file system of its own at `path` (a tmpfs of `bytes`), unmounted with the object.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& path, std::size_t bytes) : path_(path) {
    fs::create_directories(path);
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

  // Fills the file system up to `room` bytes left, with one file that takes the rest.
  void fillLeaving(std::size_t room) const {
    std::string filler = (path_ / ".filler").string();
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string block(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    ::ftruncate(fd, size - static_cast<off_t>(room));
    ::close(fd);
  }

 private:
  fs::path path_;
  bool mounted_ = false;
};

// Makes a folder append-only (chattr +a) for its lifetime.
class AppendOnlyFolder {
 public:
  explicit AppendOnlyFolder(const fs::path& path) : path_(path) { set_ = setFlag(true); }
  ~AppendOnlyFolder() {
    if (set_) setFlag(false);
  }
  AppendOnlyFolder(const AppendOnlyFolder&) = delete;
  AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
  bool set() const { return set_; }

 private:
  bool setFlag(bool on) const {
    int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  fs::path path_;
  bool set_ = false;
};

const std::vector<std::string> kArgs = {"--yes", "--smf", "/FTAB", "SONG", "AO/OUT"};
const char* const kOutputs[] = {"AO/OUT.RCP", "AO/OUT.MID", "AO/OUT.LOG"};

std::map<std::string, std::string> filesOfAPlainRun() {
  Workspace ws;
  writeInputs(ws);
  fs::create_directory(ws.path() / "AO");
  EXPECT_EQ(ws.run(kArgs).status, 0);
  std::map<std::string, std::string> files;
  for (const char* name : kOutputs) files[name] = ws.read(name);
  return files;
}

TEST(OddFileSystems, AnAppendOnlyFolderGetsItsFilesWithoutTemporaryFiles) {
  const auto expected = filesOfAPlainRun();
  for (bool outputsExist : {false, true}) {
    SCOPED_TRACE(outputsExist ? "old outputs written in place" : "new outputs");
    Workspace ws;
    writeInputs(ws);
    fs::create_directory(ws.path() / "AO");
    if (outputsExist) {
      for (const char* name : kOutputs) ws.write(name, "old");
    }
    AppendOnlyFolder appendOnly(ws.path() / "AO");
    if (!appendOnly.set()) GTEST_SKIP() << "this file system or user cannot make a folder append-only";
    RunResult result = ws.run(kArgs);
    EXPECT_EQ(result.status, 0) << result.out;
    for (const char* name : kOutputs) EXPECT_EQ(ws.read(name), expected.at(name)) << name;
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  }
}

// Room for the LOG (written to the side in the folder as the run goes) and the song, but not for the
// MIDI file: found before any file changes.
TEST(OddFileSystems, AnAppendOnlyFolderWithoutRoomKeepsEveryOldFile) {
  Workspace ws;
  writeInputs(ws);
  SmallFileSystem small(ws.path() / "AO", 64 * 1024);
  if (!small.mounted()) GTEST_SKIP() << "this user cannot mount a small file system";
  for (const char* name : kOutputs) ws.write(name, "");
  small.fillLeaving(2 * 4096);
  AppendOnlyFolder appendOnly(ws.path() / "AO");
  if (!appendOnly.set()) GTEST_SKIP() << "this file system or user cannot make a folder append-only";
  auto before = filesOf(ws);
  RunResult result = ws.run(kArgs);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find(formatText(texts::kWriteFailed, "AO/OUT.MID")), std::string::npos) << result.out;
  EXPECT_EQ(filesOf(ws), before);
}

// OUT.MID is a file of a full file system mounted over the output's name: no rename can replace
// it, and the lack of room is found before the song is replaced.
TEST(OddFileSystems, AMidiFileMountedFromAFullFileSystemKeepsEveryOldFile) {
  Workspace ws;
  writeInputs(ws);
  SmallFileSystem small(ws.path() / "FULL", 64 * 1024);
  if (!small.mounted()) GTEST_SKIP() << "this user cannot mount a small file system";
  ws.write("FULL/MID", "");
  small.fillLeaving(0);
  ws.write("OUT.MID", "");
  ws.write("OUT.RCP", "the old song");
  ws.write("OUT.LOG", "the old LOG");
  std::string midi = (ws.path() / "OUT.MID").string();
  ASSERT_EQ(::mount((ws.path() / "FULL/MID").c_str(), midi.c_str(), nullptr, MS_BIND, nullptr), 0);
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{midi};
  auto before = filesOf(ws);
  RunResult result = ws.run({"--yes", "--smf", "/FTAB", "SONG", "OUT"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find(formatText(texts::kWriteFailed, "OUT.MID")), std::string::npos) << result.out;
  EXPECT_EQ(filesOf(ws), before);
}

// /proc/kmsg would block a read for ever (and take the kernel's messages); /proc/self/pagemap reads
// for minutes. Reached through a link as each kind of input, each is refused at once with that
// input's message for a file that is no regular file.
TEST(OddFileSystems, FilesOfThePseudoFileSystemsAreNeverRead) {
  struct Input {
    std::string link;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Input> inputs = {
      {"SONG.RCP", {"SONG", "OUT"}, formatText(texts::kInputNotFound, "SONG.RCP")},
      {"SET.CM6", {"/TSET", "SONG", "OUT"}, formatText(texts::kOpenFailed, "SET.CM6")},
      {"TAB.TBL", {"/FTAB", "SONG", "OUT"}, formatText(texts::kTableNotAccessible, "TAB.TBL")},
      {"PART.PRT", {"/IPART", "SONG", "OUT"}, formatText(texts::kOpenFailed, "PART.PRT")},
  };
  for (const char* pseudo :
       {"/proc/self/pagemap", "/proc/kmsg", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
    if (::access(pseudo, R_OK) != 0) continue;
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(pseudo) + " as " + input.link);
      Workspace ws;
      writeInputs(ws);
      fs::remove(ws.path() / input.link);
      fs::create_symlink(pseudo, ws.path() / input.link);
      auto before = e2e::snapshot(ws);
      auto start = std::chrono::steady_clock::now();
      RunResult result = ws.runThrough({"/usr/bin/timeout", "-s", "KILL", "20"}, input.args, "y");
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.out.find(input.message), std::string::npos) << result.out;
      EXPECT_EQ(e2e::snapshot(ws), before);
    }
  }
}

// A table larger than any table can be (16 MB) is not read: the table's access message.
TEST(OddFileSystems, ATableOfMoreThanSixteenMegabytesIsRefused) {
  Workspace ws;
  writeInputs(ws);
  {
    std::string path = (ws.path() / "TAB.TBL").string();
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_EQ(::ftruncate(fd, (off_t{16} << 20) + 1), 0);  // sparse: takes no room
    ::close(fd);
  }
  RunResult result = ws.run({"/FTAB", "SONG", "OUT"}, "y");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find(formatText(texts::kTableNotAccessible, "TAB.TBL")), std::string::npos)
      << result.out;
  EXPECT_FALSE(ws.exists("OUT.RCP"));
  EXPECT_FALSE(ws.exists("OUT.LOG"));
}

}  // namespace
}  // namespace tonex
