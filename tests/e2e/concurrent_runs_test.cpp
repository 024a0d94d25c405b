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
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
  // Starts `args` in `ws` with the locale variables removed and then each of `environment` applied
  // ("NAME=value" sets, a bare "NAME" removes); by default the lock folder is `locks`, named by
  // XDG_RUNTIME_DIR. With `holdAtLock` the run is traced and stopped once it holds its outputs'
  // lock: held() then says whether it is, traceRefusal() what the system refused when tracing
  // could not be done.
  BackgroundRun(const Workspace& ws, const LockFolder& locks, const std::string& tag,
                const std::vector<std::string>& args, bool holdAtLock = false,
                std::vector<std::string> environment = {})
      : program_(fs::canonical(ws.programPath())),
        out_(locks.path() + "/" + tag + ".out"),
        err_(locks.path() + "/" + tag + ".err") {
    if (environment.empty()) environment = {"XDG_RUNTIME_DIR=" + locks.path()};
    std::vector<std::string> store = {ws.programPath().string()};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(store.size() + 1);
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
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
      for (const std::string& setting : environment) {
        std::size_t equals = setting.find('=');
        if (equals == std::string::npos) {
          ::unsetenv(setting.c_str());
        } else {
          ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
      }
      if (holdAtLock && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kTraceRefused);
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
  const std::string& traceRefusal() const { return traceRefusal_; }
  void resume() { ::kill(pid_, SIGCONT); }
  void signal(int number) { ::kill(pid_, number); }
  // True once the run holds the file of `lockPath` open (it waits for its lock, or holds it); false
  // when the run ends first. Nothing is timed: the answer comes from the run's open files.
  bool waitsOn(const std::string& lockPath) {
    for (;;) {
      struct stat lock {};
      if (::stat(lockPath.c_str(), &lock) == 0 && holdsOpen(lock)) return true;
      int status = 0;
      if (!finished_ && ::waitpid(pid_, &status, WNOHANG) == pid_) finishWith(status);
      if (finished_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
  static constexpr int kTraceRefused = 125;

  // True when the run, past its exec (the test's own descriptors gone), holds `file` open.
  bool holdsOpen(const struct stat& file) const {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", error) != program_) return false;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
      struct stat open {};
      if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == file.st_dev &&
          open.st_ino == file.st_ino) {
        return true;
      }
    }
    return false;
  }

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
  // it go, stopped. A run that ends before is not held (its result is kept); a refused trace is
  // named in traceRefusal_.
  bool stopAtLock() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return refused("waitpid");
    if (!WIFSTOPPED(status)) {  // at its exec
      finishWith(status);
      return WIFEXITED(status) && WEXITSTATUS(status) == kTraceRefused ? refused("PTRACE_TRACEME") : false;
    }
    if (::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
      return refused("PTRACE_SETOPTIONS");
    }
    bool inFlock = false;
    int signal = 0;
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, signal) != 0) return refused("PTRACE_SYSCALL");
      signal = 0;
      if (::waitpid(pid_, &status, 0) != pid_) return refused("waitpid");
      if (!WIFSTOPPED(status)) {  // the run ended without a lock
        finishWith(status);
        return false;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        signal = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) {
        return refused("PTRACE_GET_SYSCALL_INFO");
      }
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        inFlock = info.entry.nr == SYS_flock;
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && inFlock && info.exit.rval == 0) {
        // A stop made pending first takes effect as soon as the run goes on untraced; it is waited
        // for, so that a later SIGCONT cannot come before it.
        if (::kill(pid_, SIGSTOP) != 0 || ::ptrace(PTRACE_DETACH, pid_, nullptr, 0) != 0) {
          return refused("PTRACE_DETACH");
        }
        return ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
      }
    }
  }
  bool refused(const char* call) {
    traceRefusal_ = std::string(call) + ": " + std::strerror(errno);
    return false;
  }

  pid_t pid_ = -1;
  fs::path program_;
  std::string out_;
  std::string err_;
  bool held_ = false;
  std::string traceRefusal_;
  bool finished_ = false;
  fixture::RunResult result_;
};

// Skips a traced test where the system refuses tracing, naming what it refused, and fails it where
// the run ended without ever taking its lock. The lock's waiting is also checked untraced, with the
// lock held by the test itself (LockHeldByTheTest).
#define REQUIRE_HELD_AT_LOCK(run)                                                                    \
  do {                                                                                               \
    if (!(run).traceRefusal().empty())                                                               \
      GTEST_SKIP() << "this system refuses tracing the program (" << (run).traceRefusal() << ")";    \
    ASSERT_TRUE((run).held()) << "the run never took the lock on its outputs: " << (run).wait().err; \
  } while (false)

// The lock file that runs on the outputs `baseName` (upper case) of `folder` take in `lockFolder`.
std::string lockPathOf(const std::string& lockFolder, const fs::path& folder, const std::string& baseName) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) throw std::runtime_error("cannot look at " + folder.string());
  return lockFolder + "/tonex-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + "-" +
         baseName + ".lock";
}

// The lock on a set of outputs, taken by the test itself as a run would take it (no tracing
// needed). It can be handed to a file that replaces the lock file under the runs that wait.
class TestLock {
 public:
  explicit TestLock(std::string path) : path_(std::move(path)), fd_(lockedFile(path_)) {}
  ~TestLock() {
    for (int fd : {fd_, replacement_}) {
      if (fd >= 0) ::close(fd);
    }
    std::error_code ignored;
    fs::remove(path_, ignored);
    fs::remove(path_ + ".new", ignored);
  }
  TestLock(const TestLock&) = delete;
  TestLock& operator=(const TestLock&) = delete;

  const std::string& path() const { return path_; }
  // A new lock file, locked, renamed over the old one, which stays locked until release().
  void replaceFile() {
    replacement_ = lockedFile(path_ + ".new");
    if (::rename((path_ + ".new").c_str(), path_.c_str()) != 0) throw std::runtime_error("rename failed");
  }
  // Lets go of the lock of the first file; with `replacement` also of the one that replaced it.
  void release(bool replacement = false) {
    int& fd = replacement ? replacement_ : fd_;
    ::close(fd);
    fd = -1;
  }

 private:
  static int lockedFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path);
    return fd;
  }

  std::string path_;
  int fd_ = -1;
  int replacement_ = -1;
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

std::string lockOfOut(const LockFolder& locks, const Workspace& ws) {
  return lockPathOf(locks.path(), ws.path(), "OUT");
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
    REQUIRE_HELD_AT_LOCK(first);
    BackgroundRun second(ws, locks, "b", argsWith("B"));
    ASSERT_TRUE(second.waitsOn(lockOfOut(locks, ws))) << second.wait().err;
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
    REQUIRE_HELD_AT_LOCK(first);
    BackgroundRun second(ws, locks, "b", argsWith("B"));
    BackgroundRun third(ws, locks, "c", argsWith("C"));
    ASSERT_TRUE(second.waitsOn(lockOfOut(locks, ws))) << second.wait().err;
    ASSERT_TRUE(third.waitsOn(lockOfOut(locks, ws))) << third.wait().err;
    first.resume();
    EXPECT_EQ(first.wait().status, 0);
    EXPECT_EQ(second.wait().status, 0);
    EXPECT_EQ(third.wait().status, 0);
    auto files = outputsOf(ws);
    EXPECT_TRUE(files == ofB || files == ofC);
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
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
  REQUIRE_HELD_AT_LOCK(run);
  EXPECT_TRUE(fs::exists(lockOfOut(locks, ws)));  // in the lock folder, named after the folder and OUT
  run.signal(SIGTERM);
  run.resume();
  EXPECT_EQ(run.wait().status, 128 + SIGTERM);
  EXPECT_EQ(e2e::snapshot(ws), before);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  EXPECT_FALSE(fs::exists(lockOfOut(locks, ws)));
}

// The lock held by the test itself, as another run would hold it: nothing needs tracing. Where the
// lock file lies follows the run's environment (XDG_RUNTIME_DIR, else TMPDIR, else /tmp), so runs
// whose variables lead to one folder exclude each other whichever variable names it: runs with and
// without TMPDIR under one XDG_RUNTIME_DIR, and a run with XDG_RUNTIME_DIR and one with only TMPDIR.
TEST(LockHeldByTheTest, TheRunWaitsWithNothingWrittenThenWritesItsFiles) {
  const auto ofA = filesOfARunAlone("A");
  struct Case {
    const char* what;
    std::vector<std::string> environment;  // "@" stands for the lock folder of the case
    bool inTmp;                            // the lock folder is /tmp, not one of the test's own
    const char* output;                    // the output as named, and its folder
    const char* folder;
  };
  const std::vector<Case> cases = {
      {"XDG_RUNTIME_DIR, no TMPDIR", {"XDG_RUNTIME_DIR=@", "TMPDIR"}, false, "OUT", ""},
      {"XDG_RUNTIME_DIR and TMPDIR", {"XDG_RUNTIME_DIR=@", "TMPDIR=@/other"}, false, "OUT", ""},
      {"TMPDIR alone", {"XDG_RUNTIME_DIR", "TMPDIR=@"}, false, "OUT", ""},
      {"TMPDIR after an unusable XDG_RUNTIME_DIR",
       {"XDG_RUNTIME_DIR=@/missing", "TMPDIR=@"},
       false,
       "OUT",
       ""},
      {"neither", {"XDG_RUNTIME_DIR", "TMPDIR"}, true, "OUT", ""},
      {"an output in a folder, in lower case", {"XDG_RUNTIME_DIR=@"}, false, "sub/out", "SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    LockFolder locks;
    fs::create_directory(fs::path(locks.path()) / "other");
    writeInputs(ws);
    const std::string folderName = c.folder;
    if (!folderName.empty()) fs::create_directory(ws.path() / folderName);
    const std::string prefix = folderName.empty() ? "" : folderName + "/";
    for (const char* name : {"OUT.RCP", "OUT.MID", "OUT.LOG"}) {
      ws.write(prefix + name, std::string("old ") + name);
    }
    std::vector<std::string> environment;
    for (std::string setting : c.environment) {
      if (std::size_t at = setting.find('@'); at != std::string::npos) setting.replace(at, 1, locks.path());
      environment.push_back(setting);
    }
    TestLock lock(lockPathOf(c.inTmp ? "/tmp" : locks.path(), ws.path() / folderName, "OUT"));
    auto before = e2e::snapshot(ws);
    BackgroundRun run(ws, locks, "a", argsWith("A", c.output), false, environment);
    ASSERT_TRUE(run.waitsOn(lock.path())) << "the run did not wait for the lock: " << run.wait().err;
    EXPECT_EQ(e2e::snapshot(ws), before);
    lock.release();
    fixture::RunResult result = run.wait();
    EXPECT_EQ(result.status, 0) << result.err;
    auto expected = ofA;
    std::string& log = expected["OUT.LOG"];
    log.replace(log.find("output file:") + 12, 0, prefix);
    EXPECT_EQ(outputsOf(ws, prefix), expected);
    EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
    EXPECT_FALSE(fs::exists(lock.path()));  // the run removed the lock file as it released it
  }
}

TEST(LockHeldByTheTest, RunsOnOtherOutputsOfTheSameFolderDoNotWait) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  TestLock lock(lockPathOf(locks.path(), ws.path(), "ONE"));
  // Same folder, another base name: it does not wait.
  BackgroundRun other(ws, locks, "b", argsWith("B", "TWO"));
  fixture::RunResult result = other.wait();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ws.exists("TWO.RCP"));
  // A name that differs only in case is the same output: it waits.
  BackgroundRun sameOutput(ws, locks, "c", argsWith("C", "one"));
  ASSERT_TRUE(sameOutput.waitsOn(lock.path())) << sameOutput.wait().err;
  EXPECT_FALSE(ws.exists("ONE.RCP"));
  lock.release();
  EXPECT_EQ(sameOutput.wait().status, 0);
  EXPECT_TRUE(ws.exists("ONE.RCP"));
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
}

// A run that waits on a lock file which is then replaced (its holder removed it and another run made
// a new one, locked) must not take the old file's lock for the outputs': it waits on the new one.
TEST(LockHeldByTheTest, ALockFileReplacedUnderAWaitingRunIsNotTakenForItsOwn) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  writeOldOutputs(ws, false);
  auto before = e2e::snapshot(ws);
  TestLock lock(lockOfOut(locks, ws));
  BackgroundRun run(ws, locks, "a", argsWith("A"));
  ASSERT_TRUE(run.waitsOn(lock.path())) << run.wait().err;
  lock.replaceFile();
  lock.release();  // the old file's lock: the run gets it, but the name leads to the new file
  ASSERT_TRUE(run.waitsOn(lock.path()))
      << "the run took a replaced lock file for its own: " << run.wait().err;
  EXPECT_EQ(e2e::snapshot(ws), before);
  lock.release(true);
  EXPECT_EQ(run.wait().status, 0) << run.wait().err;
  EXPECT_EQ(outputsOf(ws), filesOfARunAlone("A"));
}

// The one test that waits out the 10 seconds (labelled slow): a run that cannot take the lock
// gives up after them, says so on standard error and writes nothing.
TEST(LockTimeout, ARunThatCannotTakeTheLockWaitsTenSecondsThenEndsWithNothingWritten) {
  Workspace ws;
  LockFolder locks;
  writeInputs(ws);
  writeOldOutputs(ws, false);
  auto before = e2e::snapshot(ws);
  TestLock lock(lockOfOut(locks, ws));
  auto start = std::chrono::steady_clock::now();
  BackgroundRun run(ws, locks, "a", argsWith("A"));
  fixture::RunResult result = run.wait();
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(10));
  EXPECT_LT(waited, std::chrono::seconds(30));  // a rough bound: not a wait of a minute or more
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tonex: " + formatText(texts::kOutputBusy, "OUT.RCP") + "\n");
  EXPECT_EQ(e2e::snapshot(ws), before);
  EXPECT_TRUE(e2e::temporaryFiles(ws).empty());
  EXPECT_TRUE(fs::exists(lock.path()));  // the holder's file is left alone
}

}  // namespace
}  // namespace tonex
