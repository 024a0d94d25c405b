// Runs on the same outputs at the same time end as if they had run one after the other: each of
// the song, the MIDI file and the LOG is whole and all three come from the same run. A run is held
// at its commit by stopping it just after it has taken the lock on its outputs (traced, stopped at
// the return of its successful flock); the others are then shown to wait, or, on other outputs, not
// to wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/format.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "e2e/file_safety_support.h"
#include "support/fixture.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;
using fixture::Workspace;

// The song and tables that make runs write different files: each table sends channel 1 elsewhere.
void writeInputs(const Workspace& ws) {
  e2e::writePlayableSong(ws);
  ws.write("A.TBL", "CH 1 2\n");
  ws.write("B.TBL", "CH 1 3\n");
  ws.write("C.TBL", "CH 1 4\n");
}

// A folder of its own for the runs' lock files, so that parallel tests never meet.
class LockFolder {
 public:
  LockFolder() {
    std::string pattern = (fs::temp_directory_path() / "tonex-locks-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~LockFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  LockFolder(const LockFolder&) = delete;
  LockFolder& operator=(const LockFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One run of the program in the background, its console in files of its own.
class BackgroundRun {
 public:
  // Starts `args` in `ws`; with `holdAtLock` the run is stopped once it holds its outputs' lock
  // (false from held() when this system does not let the test trace it).
  BackgroundRun(const Workspace& ws, const LockFolder& locks, const std::string& tag,
                const std::vector<std::string>& args, bool holdAtLock = false)
      : out_(locks.path() + "/" + tag + ".out"), err_(locks.path() + "/" + tag + ".err") {
    std::vector<std::string> store = {ws.programPath().string()};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string runtime = "XDG_RUNTIME_DIR=" + locks.path();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      int in = ::open("/dev/null", O_RDONLY);
      int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || ::chdir(ws.path().c_str()) != 0) ::_exit(126);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
      ::setenv("XDG_RUNTIME_DIR", locks.path().c_str(), 1);
      if (holdAtLock && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
      ::execv(store.front().c_str(), argv.data());
      ::_exit(127);
    }
    if (holdAtLock) held_ = stopAtLock();
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool held() const { return held_; }
  void resume() { ::kill(pid_, SIGCONT); }
  void signal(int number) { ::kill(pid_, number); }
  // True when the run is still going after `milliseconds`.
  bool stillRunningAfter(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) finishWith(status);
    return done == 0;
  }
  fixture::RunResult wait() {
    if (!finished_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0) {
      }
      finishWith(status);
    }
    return result_;
  }

 private:
  void finishWith(int status) {
    finished_ = true;
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& path) {
      std::string text;
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
      }
      return text;
    };
    result_.out = slurp(out_);
    result_.err = slurp(err_);
  }

  // Follows the traced run's system calls up to the return of its first successful flock(), then lets
  // it go, stopped.
  bool stopAtLock() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return false;  // at its exec
    if (::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
      return false;
    bool inFlock = false;
    int signal = 0;
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, signal) != 0) return false;
      signal = 0;
      if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return false;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        signal = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) return false;
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        inFlock = info.entry.nr == SYS_flock;
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && inFlock && info.exit.rval == 0) {
        // A stop made pending first takes effect as soon as the run goes on untraced; it is waited
        // for, so that a later SIGCONT cannot come before it.
        if (::kill(pid_, SIGSTOP) != 0 || ::ptrace(PTRACE_DETACH, pid_, nullptr, 0) != 0) return false;
        return ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
      }
    }
  }

  pid_t pid_ = -1;
  std::string out_;
  std::string err_;
  bool held_ = false;
  bool finished_ = false;
  fixture::RunResult result_;
};

// The files one run writes alone: OUT.RCP, OUT.MID and OUT.LOG through table `table`.
std::map<std::string, std::string> filesOfARunAlone(const std::string& table) {
  Workspace ws;
  writeInputs(ws);
  fixture::RunResult result = ws.run({"--yes", "--smf", "/F" + table, "SONG", "OUT"});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  return {{"OUT.RCP", ws.read("OUT.RCP")}, {"OUT.MID", ws.read("OUT.MID")}, {"OUT.LOG", ws.read("OUT.LOG")}};
}

std::map<std::string, std::string> outputsOf(const Workspace& ws, const std::string& folder = "") {
  std::map<std::string, std::string> files;
  for (const char* name : {"OUT.RCP", "OUT.MID", "OUT.LOG"}) files[name] = ws.read(folder + name);
  return files;
}

std::vector<std::string> argsWith(const std::string& table, const std::string& output = "OUT") {
  return {"--yes", "--smf", "/F" + table, "SONG", output};
}

// Old outputs: plain files (replaced by renames) or files with a second hard link (written in place).
void writeOldOutputs(const Workspace& ws, bool inPlace) {
  for (const char* name : {"OUT.RCP", "OUT.MID", "OUT.LOG"}) {
    ws.write(name, std::string("old ") + name);
    if (inPlace) fs::create_hard_link(ws.path() / name, ws.path() / (std::string("LINK-") + name));
  }
}

TEST(ConcurrentRuns, ASecondRunWaitsForTheFirstAndTheFilesAreAllItsOwn) {
  const auto ofB = filesOfARunAlone("B");
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "written in place" : "replaced by renames");
    Workspace ws;
    LockFolder locks;
    writeInputs(ws);
    writeOldOutputs(ws, inPlace);
    auto before = e2e::snapshot(ws);
    BackgroundRun first(ws, locks, "a", argsWith("A"), true);
    if (!first.held()) GTEST_SKIP() << "this system does not let the test trace the program";
    BackgroundRun second(ws, locks, "b", argsWith("B"));
    EXPECT_TRUE(second.stillRunningAfter(500));  // it waits for the lock
    EXPECT_EQ(e2e::snapshot(ws), before);
    first.resume();
    EXPECT_EQ(first.wait().status, 0);
    EXPECT_EQ(second.wait().status, 0) << second.wait().err;
    EXPECT_EQ(outputsOf(ws), ofB);
    if (inPlace) {
      for (const char* name : {"OUT.RCP", "OUT.MID", "OUT.LOG"}) {
        EXPECT_EQ(ws.read(std::string("LINK-") + name), ofB.at(name));
      }
    }
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  }
}

TEST(ConcurrentRuns, OfThreeRunsTheFilesAreWholeAndAllFromOneOfThem) {
  const auto ofB = filesOfARunAlone("B");
  const auto ofC = filesOfARunAlone("C");
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "written in place" : "replaced by renames");
    Workspace ws;
    LockFolder locks;
    writeInputs(ws);
    writeOldOutputs(ws, inPlace);
    BackgroundRun first(ws, locks, "a", argsWith("A"), true);
    if (!first.held()) GTEST_SKIP() << "this system does not let the test trace the program";
    BackgroundRun second(ws, locks, "b", argsWith("B"));
    BackgroundRun third(ws, locks, "c", argsWith("C"));
    EXPECT_TRUE(second.stillRunningAfter(300));
    EXPECT_TRUE(third.stillRunningAfter(200));
    first.resume();
    EXPECT_EQ(first.wait().status, 0);
    EXPECT_EQ(second.wait().status, 0);
    EXPECT_EQ(third.wait().status, 0);
    auto files = outputsOf(ws);
    EXPECT_TRUE(files == ofB || files == ofC);
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  }
}

TEST(ConcurrentRuns, RunsOnOtherOutputsOfTheSameFolderDoNotWait) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  BackgroundRun first(ws, locks, "a", argsWith("A", "ONE"), true);
  if (!first.held()) GTEST_SKIP() << "this system does not let the test trace the program";
  // Same folder, another base name: both hold their commits at the same time.
  BackgroundRun other(ws, locks, "b", argsWith("B", "TWO"), true);
  ASSERT_TRUE(other.held());
  other.resume();
  fixture::RunResult result = other.wait();  // while the first run still holds its commit
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ws.exists("TWO.RCP"));
  EXPECT_FALSE(ws.exists("ONE.RCP"));
  // A name that differs only in case is the same output: it waits.
  BackgroundRun sameOutput(ws, locks, "c", argsWith("C", "one"));
  EXPECT_TRUE(sameOutput.stillRunningAfter(300));
  first.resume();
  EXPECT_EQ(first.wait().status, 0);
  EXPECT_EQ(sameOutput.wait().status, 0);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
}

TEST(ConcurrentRuns, ARunThatCannotTakeTheLockEndsWithNothingWritten) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  writeOldOutputs(ws, false);
  BackgroundRun first(ws, locks, "a", argsWith("A"), true);
  if (!first.held()) GTEST_SKIP() << "this system does not let the test trace the program";
  // The lock file, named after the folder and the base name, is in the lock folder, not among the
  // user's files.
  std::vector<std::string> lockFiles;
  for (const auto& entry : fs::directory_iterator(locks.path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind("tonex-", 0) == 0) lockFiles.push_back(name);
  }
  ASSERT_EQ(lockFiles.size(), 1U);
  EXPECT_NE(lockFiles[0].find("-OUT.lock"), std::string::npos) << lockFiles[0];
  auto before = e2e::snapshot(ws);
  BackgroundRun second(ws, locks, "b", argsWith("B"));
  fixture::RunResult result = second.wait();  // after the 10 seconds of waiting
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonex: " + formatText(texts::kOutputBusy, "OUT.RCP") + "\n");
  EXPECT_EQ(e2e::snapshot(ws), before);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  first.resume();
  EXPECT_EQ(first.wait().status, 0);
  EXPECT_EQ(outputsOf(ws), filesOfARunAlone("A"));
  // The lock file goes with the lock.
  for (const auto& entry : fs::directory_iterator(locks.path())) {
    EXPECT_NE(entry.path().filename().string().rfind("tonex-", 0), 0U) << entry.path();
  }
}

// An interrupt while the run holds the lock removes the lock file with the temporary files.
TEST(ConcurrentRuns, AnInterruptedRunLeavesNoLockFile) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  writeOldOutputs(ws, false);
  auto before = e2e::snapshot(ws);
  BackgroundRun run(ws, locks, "a", argsWith("A"), true);
  if (!run.held()) GTEST_SKIP() << "this system does not let the test trace the program";
  run.signal(SIGTERM);
  run.resume();
  EXPECT_EQ(run.wait().status, 128 + SIGTERM);
  EXPECT_EQ(e2e::snapshot(ws), before);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  for (const auto& entry : fs::directory_iterator(locks.path())) {
    EXPECT_NE(entry.path().filename().string().rfind("tonex-", 0), 0U) << entry.path();
  }
}

}  // namespace
}  // namespace tonex
