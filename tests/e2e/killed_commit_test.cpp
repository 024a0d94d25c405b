// A run killed (SIGKILL) between two of the renames that put its outputs in place leaves a commit
// record that nobody holds; the next run on those outputs, or --recover, finishes the renames. The
// kill is made exact by tracing the run and killing it as it enters its second rename. The recovery
// rules themselves are shown on records written here by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::RunResult;
using fixture::Workspace;

const char* const kOutputs[] = {"OUT.RCP", "OUT.MID", "OUT.LOG"};

std::vector<std::string> lockEnvironment(const Workspace& ws) {
  fs::create_directories(ws.path() / "locks");
  return {"XDG_RUNTIME_DIR=" + (ws.path() / "locks").string()};
}

void writeInputs(const Workspace& ws) {
  e2e::writePlayableSong(ws);
  ws.write("A.TBL", "CH 1 2\n");
  ws.write("B.TBL", "CH 1 3\n");
  for (const char* name : kOutputs) ws.write(name, std::string("old ") + name);
}

std::map<std::string, std::string> outputsOf(const Workspace& ws) {
  std::map<std::string, std::string> files;
  for (const char* name : kOutputs) files[name] = ws.read(name);
  return files;
}

// The outputs of `table` written by a run alone, over the old ones.
std::map<std::string, std::string> filesOfARunAlone(const std::string& table) {
  Workspace ws;
  writeInputs(ws);
  RunResult result = ws.run({"--yes", "--smf", "/F" + table, "SONG", "OUT"}, "", lockEnvironment(ws));
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  return outputsOf(ws);
}

std::vector<std::string> lockFiles(const Workspace& ws) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(ws.path() / "locks")) {
    found.push_back(entry.path().string());
  }
  return found;
}

std::string finishedLine(const std::string& shown) {
  return "tonex: " + formatText(texts::kKilledCommitFinished, shown.c_str()) + "\n";
}

bool isRename(long number) {
  return number == SYS_rename || number == SYS_renameat || number == SYS_renameat2;
}

// Runs the program on `args` in `ws`, traced, and kills it (SIGKILL) as it enters its second rename:
// its first output is in place, the others are not. Empty when the run could be traced and was
// killed so; else what the system refused, or how the run ended instead.
std::string runKilledAtSecondRename(const Workspace& ws, const std::vector<std::string>& args) {
  std::vector<std::string> store = {ws.programPath().string()};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(store.size() + 1);
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string locks = (ws.path() / "locks").string();
  pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::chdir(ws.path().c_str()) != 0) ::_exit(126);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    ::setenv("XDG_RUNTIME_DIR", locks.c_str(), 1);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::execv(store.front().c_str(), argv.data());
    ::_exit(127);
  }
  auto refused = [pid](const std::string& what) {
    std::string reason = what + ": " + std::strerror(errno);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return reason;
  };
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 125 ? "ptrace(PTRACE_TRACEME) refused"
                                                           : "the traced run did not stop at its start";
  }
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    return refused("ptrace(PTRACE_SETOPTIONS)");
  }
  int renames = 0;
  int signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) return refused("ptrace(PTRACE_SYSCALL)");
    signal = 0;
    if (::waitpid(pid, &status, 0) != pid) return refused("waitpid");
    if (WIFEXITED(status) || WIFSIGNALED(status)) return "the run ended before its second rename";
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) {
      return refused("ptrace(PTRACE_GET_SYSCALL_INFO)");
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && isRename(static_cast<long>(info.entry.nr)) &&
        ++renames == 2) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? "" : "the run was not killed";
    }
  }
}

TEST(KilledCommit, TheNextRunOrRecoverFinishesTheRenamesThatRemain) {
  const auto ofA = filesOfARunAlone("A");
  const auto ofB = filesOfARunAlone("B");
  struct Case {
    const char* title;
    std::vector<std::string> args;                   // the later run
    int status;                                      // its status
    std::string err;                                 // its standard error
    const std::map<std::string, std::string>* left;  // what the outputs are then
  };
  const std::vector<Case> cases = {
      // The commit is finished before anything else: a run that then fails on a missing table
      // leaves the killed run's outputs, all of them.
      {"a run that fails", {"--yes", "--smf", "/FNONE", "SONG", "OUT"}, 1, finishedLine("OUT.RCP"), &ofA},
      {"a run that succeeds", {"--yes", "--smf", "/FB", "SONG", "OUT"}, 0, finishedLine("OUT.RCP"), &ofB},
      {"--recover", {"--recover", "."}, 0, "", &ofA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    writeInputs(ws);
    std::vector<std::string> environment = lockEnvironment(ws);
    std::string refused = runKilledAtSecondRename(ws, {"--yes", "--smf", "/FA", "SONG", "OUT"});
    ASSERT_EQ(refused, "") << "the kill at the second rename could not be made (" << refused
                           << "): this test did not run";
    // The kill left a mixed set: the new song beside the old MIDI file and LOG, with the record,
    // the two temporary files and the lock files.
    EXPECT_EQ(ws.read("OUT.RCP"), ofA.at("OUT.RCP"));
    EXPECT_EQ(ws.read("OUT.MID"), "old OUT.MID");
    EXPECT_EQ(ws.read("OUT.LOG"), "old OUT.LOG");
    EXPECT_TRUE(ws.exists(".tonex-OUT.commit"));
    EXPECT_EQ(e2e::temporaryFiles(ws).size(), 3U);
    EXPECT_FALSE(lockFiles(ws).empty());

    RunResult result = ws.run(c.args, "", environment);
    EXPECT_EQ(result.status, c.status) << result.out;
    if (c.err.empty()) {
      EXPECT_EQ(result.err, finishedLine(fs::canonical(ws.path()).string() + "/OUT.RCP"));
    } else {
      EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
    }
    EXPECT_EQ(outputsOf(ws), *c.left);
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
    EXPECT_TRUE(lockFiles(ws).empty());
  }
}

// A commit record as a run writes it: zero-ended fields (the mark, the outputs, then four fields
// for each rename: the temporary, its target, the temporary's identity and the target's), the end
// mark.
struct Rename {
  std::string temporary;
  std::string target;
  std::string temporaryIdentity;
  std::string oldIdentity;
};

// A file's version as a record holds it: device-inode/size/time of change of content.
std::string identityOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "";
  return std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + "/" +
         std::to_string(info.st_size) + "/" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

std::string recordBytes(const std::vector<std::string>& outputs, const std::vector<Rename>& renames) {
  std::string bytes;
  auto add = [&bytes](const std::string& field) {
    bytes += field;
    bytes += '\0';
  };
  add("TONEX-COMMIT-1");
  add(std::to_string(outputs.size()));
  for (const std::string& output : outputs) add(output);
  add(std::to_string(renames.size()));
  for (const Rename& r : renames) {
    for (const std::string* field : {&r.temporary, &r.target, &r.temporaryIdentity, &r.oldIdentity}) {
      add(*field);
    }
  }
  add("END");
  return bytes;
}

// A folder with OUT.RCP, OUT.MID and OUT.LOG and, for each, a complete new file (".tonex-OUT-9-N.tmp"),
// and the record of a killed run that was to rename them: the song's new file is renamed already,
// the MIDI file's is there to be renamed, the LOG's is missing.
struct KilledRun {
  explicit KilledRun(const Workspace& ws) : folder(fs::canonical(ws.path()).string() + "/") {
    std::vector<Rename> renames;
    for (int n = 0; n < 3; ++n) {
      std::string name = kOutputs[n];
      std::string temporary = ".tonex-OUT-9-" + std::to_string(n) + ".tmp";
      ws.write(name, "old " + name);
      std::string oldIdentity = identityOf(ws.path() / name);
      ws.write(temporary, "new " + name);
      renames.push_back({folder + temporary, folder + name, identityOf(ws.path() / temporary), oldIdentity});
    }
    fs::rename(ws.path() / ".tonex-OUT-9-0.tmp", ws.path() / "OUT.RCP");
    fs::remove(ws.path() / ".tonex-OUT-9-2.tmp");
    bytes = recordBytes({folder + "OUT.RCP", folder + "OUT.MID", folder + "OUT.LOG"}, renames);
    ws.write(".tonex-OUT.commit", bytes);
  }
  std::string folder;
  std::string bytes;
};

TEST(KilledCommit, ARecordNobodyHoldsIsFinishedAndOneThatIsHeldIsLeftAlone) {
  Workspace ws;
  std::vector<std::string> environment = lockEnvironment(ws);
  KilledRun killed(ws);
  auto before = e2e::snapshot(ws);
  {
    // A live run holds its record: --recover leaves it, and the files it names, alone.
    int fd = ::open((ws.path() / ".tonex-OUT.commit").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    RunResult held = ws.run({"--recover", "."}, "", environment);
    EXPECT_EQ(held.status, 0);
    EXPECT_EQ(held.err, "");
    EXPECT_EQ(e2e::snapshot(ws), before);
    ::close(fd);
  }
  RunResult result = ws.run({"--recover", "."}, "", environment);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, finishedLine(killed.folder + "OUT.RCP"));
  const std::map<std::string, std::string> finished = {
      {"OUT.RCP", "new OUT.RCP"}, {"OUT.MID", "new OUT.MID"}, {"OUT.LOG", "old OUT.LOG"}};
  EXPECT_EQ(outputsOf(ws), finished);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
}

TEST(KilledCommit, WhatARecordCannotFinishStaysAsItIs) {
  struct Case {
    const char* title;
    void (*change)(const Workspace&, const KilledRun&);  // what happened after the kill
    std::map<std::string, std::string> left;
    bool finished;  // a line says so
  };
  const std::vector<Case> cases = {
      {"the MIDI file replaced by someone since: it stays, its new file goes",
       [](const Workspace& ws, const KilledRun&) {
         fs::remove(ws.path() / "OUT.MID");
         ws.write("OUT.MID", "the user's OUT.MID");
       },
       {{"OUT.RCP", "new OUT.RCP"}, {"OUT.MID", "the user's OUT.MID"}, {"OUT.LOG", "old OUT.LOG"}},
       true},
      {"another file under the temporary's name: it is not renamed over the output",
       [](const Workspace& ws, const KilledRun&) {
         fs::remove(ws.path() / ".tonex-OUT-9-1.tmp");
         ws.write(".tonex-OUT-9-1.tmp", "someone else's");
       },
       {{"OUT.RCP", "new OUT.RCP"}, {"OUT.MID", "old OUT.MID"}, {"OUT.LOG", "old OUT.LOG"}},
       true},
      {"a record that is not whole: its run replaced nothing",
       [](const Workspace& ws, const KilledRun& killed) {
         ws.write(".tonex-OUT.commit", killed.bytes.substr(0, killed.bytes.size() - 4));
         fs::rename(ws.path() / "OUT.RCP", ws.path() / ".tonex-OUT-9-0.tmp");
         ws.write("OUT.RCP", "old OUT.RCP");
       },
       {{"OUT.RCP", "old OUT.RCP"}, {"OUT.MID", "old OUT.MID"}, {"OUT.LOG", "old OUT.LOG"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Workspace ws;
    std::vector<std::string> environment = lockEnvironment(ws);
    KilledRun killed(ws);
    c.change(ws, killed);
    RunResult result = ws.run({"--recover", "."}, "", environment);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.finished ? finishedLine(killed.folder + "OUT.RCP") : "");
    EXPECT_EQ(outputsOf(ws), c.left);
    // What is left under the name of a temporary of these outputs is removed with them.
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  }
}

// Temporary files and lock files of killed runs without a record (killed before their commit):
// a run removes those of its own outputs, --recover those of the whole folder and every lock file
// that no run holds.
TEST(KilledCommit, LeftTemporaryAndLockFilesAreRemoved) {
  Workspace ws;
  std::vector<std::string> environment = lockEnvironment(ws);
  writeInputs(ws);
  for (const char* name : {".tonex-OUT-77-0.tmp", ".tonex-OUT-2-77-0.tmp", ".tonex-OTHER-77-1.tmp"}) {
    ws.write(name, "left by a killed run");
  }
  ws.write("locks/tonex-file-1-2.lock", "");
  RunResult run = ws.run({"--yes", "/FA", "SONG", "OUT"}, "", environment);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(ws.exists(".tonex-OUT-77-0.tmp"));
  EXPECT_TRUE(ws.exists(".tonex-OUT-2-77-0.tmp"));  // another output's (OUT-2)
  EXPECT_TRUE(ws.exists(".tonex-OTHER-77-1.tmp"));
  EXPECT_TRUE(ws.exists("locks/tonex-file-1-2.lock"));

  RunResult recover = ws.run({"--recover", "."}, "", environment);
  EXPECT_EQ(recover.status, 0);
  EXPECT_EQ(recover.err, "");
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  EXPECT_TRUE(lockFiles(ws).empty());
}

TEST(KilledCommit, RecoverNeedsAFolderThatCanBeRead) {
  Workspace ws;
  RunResult none = ws.run({"--recover"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "tonex: " + std::string(texts::kRecoverWithoutFolder) + "\n");
  RunResult missing = ws.run({"--recover", "NOWHERE"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "tonex: " + formatText(texts::kDirectoryUnusable, "NOWHERE", std::strerror(ENOENT)) + "\n");
}

}  // namespace
}  // namespace tonex
