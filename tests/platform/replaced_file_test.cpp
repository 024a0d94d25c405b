// The output song takes its name only when it is complete; a fault leaves the old file as it was.
#include "platform/replaced_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "support/exit_text.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

std::size_t entryCount(const fixture::Workspace& ws) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(ws.path())) count += entry.path().filename() != "prog";
  return count;
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Sets a file size limit of `bytes` for its lifetime; a write past it then fails as on a full disk
// (the signal that the system sends for it is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit small = previous_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

void writeText(ReplacedFile& file, const std::string& text) {
  writeBlock(text.size(), "OUT.RCP", reinterpret_cast<const std::uint8_t*>(text.data()), file.file());
}

std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& end) {
    return fixture::consoleText(end);
  }
  return "(no fault)";
}

TEST(ReplacedFile, ReplacesTheOutputWhenCommittedAndKeepsItsPermissions) {
  fixture::Workspace ws;
  std::string name = (ws.path() / "OUT.RCP").string();
  {
    ReplacedFile file(name);
    writeText(file, "new song");
    EXPECT_FALSE(ws.exists("OUT.RCP"));  // nothing under the name until the commit
    file.commit();
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "new song");
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(ws.path() / "OUT.RCP"), 0666u & ~mask);
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0640);
  {
    ReplacedFile file(name);
    writeText(file, "newer");
    file.commit();
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "newer");
  EXPECT_EQ(modeOf(ws.path() / "OUT.RCP"), 0640u);
  EXPECT_EQ(entryCount(ws), 1u);
}

TEST(ReplacedFile, LeavesAnExistingOutputAsItWasWithoutCommit) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  {
    ReplacedFile file((ws.path() / "OUT.RCP").string());
    writeText(file, "half");
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  EXPECT_EQ(entryCount(ws), 1u);
}

TEST(ReplacedFile, RefusesWhatCannotBeWrittenWithTheOpenMessage) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0444);
  std::string name = (ws.path() / "OUT.RCP").string();
  EXPECT_EQ(messageOf([&] { ReplacedFile file(name); }), formatText(texts::kOpenFailed, name.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  fs::create_directory(ws.path() / "DIR.RCP");
  ::mkfifo((ws.path() / "FIFO.RCP").c_str(), 0666);
  for (std::string refused : {"NO/OUT.RCP", "DIR.RCP", "FIFO.RCP"}) {
    std::string path = (ws.path() / refused).string();
    EXPECT_EQ(messageOf([&] { ReplacedFile file(path); }), formatText(texts::kOpenFailed, path.c_str()));
  }
  EXPECT_EQ(entryCount(ws), 3u);
}

// A file that only grows cannot be rewritten: refused at the start, as a plain open refuses it.
TEST(ReplacedFile, RefusesAnAppendOnlyFileAtTheStart) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  std::string name = (ws.path() / "OUT.RCP").string();
  int fd = ::open(name.c_str(), O_RDONLY);
  int flags = 0;
  bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_APPEND_FL;
  marked = marked && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (!marked) {
    ::close(fd);
    GTEST_SKIP() << "marking a file append-only needs root and a file system that keeps the mark";
  }
  std::string message = messageOf([&] { ReplacedFile file(name); });
  flags &= ~FS_APPEND_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_EQ(message, formatText(texts::kOpenFailed, name.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
}

TEST(ReplacedFile, AWriteThatFailsEndsTheRunAndKeepsTheOldFile) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  ws.write("LINKED.RCP", std::string("old song"));
  fs::create_hard_link(ws.path() / "LINKED.RCP", ws.path() / "SECOND.RCP");  // written in place
  for (const char* file : {"OUT.RCP", "LINKED.RCP"}) {
    SCOPED_TRACE(file);
    std::string name = (ws.path() / file).string();
    std::string message = messageOf([&] {
      ReplacedFile output(name);
      writeText(output, std::string(100, 'x'));
      FileSizeLimit limit(16);
      output.commit();
    });
    EXPECT_EQ(message, formatText(texts::kWriteFailed, name.c_str()));
    EXPECT_EQ(ws.read(file), "old song");
  }
  EXPECT_EQ(entryCount(ws), 3u);
  // An output that someone replaced with a FIFO during the conversion is not replaced in turn.
  std::string name = (ws.path() / "OUT.RCP").string();
  std::string message = messageOf([&] {
    ReplacedFile output(name);
    writeText(output, "new song");
    fs::remove(name);
    ::mkfifo(name.c_str(), 0666);
    output.commit();
  });
  EXPECT_EQ(message, formatText(texts::kWriteFailed, name.c_str()));
  EXPECT_FALSE(fs::is_regular_file(name));
  EXPECT_EQ(entryCount(ws), 3u);
}

// A disk without room for the new file: the commit ends with the write-failure message, the old
// file as it was and no temporary file left, also when the old file is as large as the new one
// (rewriting it in place would have room, but a file system that copies on write may still fill
// up halfway). Run in a child process on a small file system of its own (a private mount, which
// needs the right to make one).
TEST(ReplacedFile, ADiskWithoutRoomForTheNewFileKeepsTheOldOne) {
  fixture::Workspace ws;
  const fs::path disk = ws.path() / "disk";
  fs::create_directory(disk);
  const std::string song(100000, 'n');
  pid_t child = ::fork();
  if (child == 0) {
    bool ownMount = ::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (!ownMount || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
      ::_exit(77);
    }
    std::ofstream(disk / "SAME.RCP") << std::string(song.size(), 'o');
    std::ofstream(disk / "SMALL.RCP") << "old song";
    struct statvfs room {};
    ::statvfs(disk.c_str(), &room);
    std::ofstream(disk / "FILLER") << std::string(room.f_bavail * room.f_frsize - 40000, 'f');
    auto content = [&](const char* name) {
      std::ifstream in(disk / name);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const char* name : {"SAME.RCP", "SMALL.RCP"}) {
      std::string path = (disk / name).string();
      std::string old = content(name);
      std::string message = messageOf([&] {
        ReplacedFile file(path);
        writeText(file, song);
        file.commit();
      });
      if (message != formatText(texts::kWriteFailed, path.c_str())) ::_exit(1);
      if (content(name) != old) ::_exit(2);
    }
    if (std::distance(fs::directory_iterator(disk), fs::directory_iterator()) != 3) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no write-failure message; 2: an old file changed; 3: a file "
                                       "was left behind";
}

TEST(ReplacedFile, ASymbolicLinkStaysALinkAndTheFileItLeadsToGetsTheBytes) {
  fixture::Workspace ws;
  fs::create_directory(ws.path() / "songs");
  ws.write("songs/REAL.RCP", std::string("old song"));
  fs::create_symlink("REAL.RCP", ws.path() / "songs" / "HOP.RCP");
  fs::create_symlink("songs/HOP.RCP", ws.path() / "OUT.RCP");  // two hops, each relative to its place
  fs::create_symlink("songs/NEW.RCP", ws.path() / "DANGLING.RCP");
  for (const char* name : {"OUT.RCP", "DANGLING.RCP"}) {
    ReplacedFile file((ws.path() / name).string());
    writeText(file, std::string("new song of ") + name);
    file.commit();
  }
  EXPECT_TRUE(fs::is_symlink(ws.path() / "OUT.RCP"));
  EXPECT_TRUE(fs::is_symlink(ws.path() / "songs" / "HOP.RCP"));
  EXPECT_TRUE(fs::is_symlink(ws.path() / "DANGLING.RCP"));
  EXPECT_EQ(ws.read("songs/REAL.RCP"), "new song of OUT.RCP");
  EXPECT_EQ(ws.read("songs/NEW.RCP"), "new song of DANGLING.RCP");
  EXPECT_EQ(entryCount(ws), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(ws.path() / "songs"), fs::directory_iterator()), 3);
}

TEST(ReplacedFile, HardLinksOwnerAndModeAreKept) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("a longer old song"));
  fs::create_hard_link(ws.path() / "OUT.RCP", ws.path() / "OTHER.RCP");
  ::chmod((ws.path() / "OUT.RCP").c_str(), 0604);
  {
    ReplacedFile file((ws.path() / "OUT.RCP").string());
    writeText(file, "new song");
    file.commit();
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "new song");
  EXPECT_EQ(ws.read("OTHER.RCP"), "new song");
  EXPECT_EQ(fs::hard_link_count(ws.path() / "OUT.RCP"), 2u);
  EXPECT_EQ(modeOf(ws.path() / "OUT.RCP"), 0604u);
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  ws.write("THEIRS.RCP", std::string("old song"));
  ASSERT_EQ(::chown((ws.path() / "THEIRS.RCP").c_str(), 65534, 65534), 0);
  {
    ReplacedFile file((ws.path() / "THEIRS.RCP").string());
    writeText(file, "new song");
    file.commit();
  }
  struct stat info {};
  ::stat((ws.path() / "THEIRS.RCP").c_str(), &info);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(ws.read("THEIRS.RCP"), "new song");
}

TEST(ReplacedFile, ExtendedAttributesAreKept) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  std::string path = (ws.path() / "OUT.RCP").string();
  if (::setxattr(path.c_str(), "user.tonex", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  {
    ReplacedFile file(path);
    writeText(file, "new song");
    file.commit();
  }
  char value[8] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.tonex", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
  EXPECT_EQ(ws.read("OUT.RCP"), "new song");
}

// A directory whose default access list lets another user read every new file: a file replaced by
// a new one would get that list, so the old file is rewritten and stays without one.
TEST(ReplacedFile, AFileWithoutAnAccessListGetsNone) {
  fixture::Workspace ws;
  fs::create_directory(ws.path() / "songs");
  ws.write("songs/OUT.RCP", std::string("old song"));
  ::chmod((ws.path() / "songs" / "OUT.RCP").c_str(), 0640);
  // Version 2; the owner, user 65534, the group, the mask and the others, each with its rights (all
  // numbers little-endian).
  auto entry = [](unsigned tag, unsigned rights, std::uint32_t id) {
    std::string bytes = {static_cast<char>(tag), 0, static_cast<char>(rights), 0};
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((id >> shift) & 0xFF);
    return bytes;
  };
  std::string list = std::string("\x02\0\0\0", 4) + entry(0x01, 6, ~0u) + entry(0x02, 6, 65534) +
                     entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u) + entry(0x20, 0, ~0u);
  std::string directory = (ws.path() / "songs").string();
  if (::setxattr(directory.c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists";
  }
  std::string path = directory + "/OUT.RCP";
  {
    ReplacedFile file(path);
    writeText(file, "new song");
    file.commit();
  }
  EXPECT_EQ(::listxattr(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(ws.read("songs/OUT.RCP"), "new song");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

TEST(ReplacedFile, OutputsCommittedTogetherAreAllWrittenOrNoneIs) {
  fixture::Workspace ws;
  ws.write("OUT.RCP", std::string("old song"));
  ws.write("OUT.MID", std::string("old other"));
  std::string song = (ws.path() / "OUT.RCP").string();
  std::string other = (ws.path() / "OUT.MID").string();
  std::string message = messageOf([&] {
    ReplacedFile first(song);
    ReplacedFile second(other);
    writeText(first, "new");
    writeText(second, std::string(100, 'x'));  // past the limit below
    FileSizeLimit limit(16);
    commitTogether({&first, &second});
  });
  EXPECT_EQ(message, formatText(texts::kWriteFailed, other.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  EXPECT_EQ(ws.read("OUT.MID"), "old other");
  EXPECT_EQ(entryCount(ws), 2u);
  // The same when both are written in place (each has a second name): the room for every one is
  // made sure of before the first is touched, and the room reserved for the first is given back
  // (its size, blocks and times as they were).
  fs::create_directory(ws.path() / "links");
  fs::create_hard_link(song, ws.path() / "links" / "OUT.RCP");
  fs::create_hard_link(other, ws.path() / "links" / "OUT.MID");
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, song.c_str(), past, 0);
  struct stat before {};
  ::stat(song.c_str(), &before);
  message = messageOf([&] {
    ReplacedFile first(song);
    ReplacedFile second(other);
    writeText(first, std::string(12000, 'n'));
    writeText(second, std::string(20000, 'x'));  // past the limit below; the first is not
    FileSizeLimit limit(16384);
    commitTogether({&first, &second});
  });
  EXPECT_EQ(message, formatText(texts::kWriteFailed, other.c_str()));
  EXPECT_EQ(ws.read("OUT.RCP"), "old song");
  EXPECT_EQ(ws.read("OUT.MID"), "old other");
  struct stat after {};
  ::stat(song.c_str(), &after);
  EXPECT_EQ(after.st_blocks, before.st_blocks);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  fs::remove_all(ws.path() / "links");
  {
    ReplacedFile first(song);
    ReplacedFile second(other);
    writeText(first, "new song");
    writeText(second, "new other");
    commitTogether({&first, &second});
  }
  EXPECT_EQ(ws.read("OUT.RCP"), "new song");
  EXPECT_EQ(ws.read("OUT.MID"), "new other");
  EXPECT_EQ(entryCount(ws), 2u);
}

}  // namespace
}  // namespace tonex
