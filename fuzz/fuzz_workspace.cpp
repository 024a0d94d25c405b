/*
 * Gives a fuzzing process a scratch directory to run in and a standard input with prepared
 * answers. The constructor makes the directory and opens descriptors on the starting directory and
 * /dev/null, which the object owns until its destructor. For each input, the harness enters the
 * directory, writes files, sets the answers, and after the run calls leaveAndClear, which readies
 * the directory for the next input.
 */
#include "fuzz_workspace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tonex::fuzz {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void giveUp(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

FuzzWorkspace::FuzzWorkspace() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tonex-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated buffer.
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) giveUp("mkdtemp");
  root_ = name.data();
  startFd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startFd_ < 0) giveUp("open .");
  nullFd_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullFd_ < 0) giveUp("open /dev/null");
  setStandardInput("");
}

FuzzWorkspace::~FuzzWorkspace() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
  if (nullFd_ >= 0) ::close(nullFd_);
  if (startFd_ >= 0) ::close(startFd_);
}

void FuzzWorkspace::enter() const {
  if (::chdir(root_.c_str()) != 0) giveUp("chdir");
}

void FuzzWorkspace::write(const std::string& name, std::string_view bytes) const {
  std::FILE* file = std::fopen((root_ + "/" + name).c_str(), "wb");
  if (file == nullptr) giveUp("fopen");
  // Empty bytes skip fwrite but still leave an empty file, which differs from a missing one.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) giveUp("fwrite");
  if (std::fclose(file) != 0) giveUp("fclose");
}

void FuzzWorkspace::leaveAndClear() const {
  if (::fchdir(startFd_) != 0) giveUp("fchdir");
  for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
    // A directory left without permissions would stop remove_all; give them back first.
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    // This overload throws on failure, so leftovers cannot pass silently to the next input.
    fs::remove_all(entry.path());
  }
}

void FuzzWorkspace::setStandardInput(std::string_view answers) {
  int ends[2];
  if (::pipe(ends) != 0) giveUp("pipe");
  // The answers are a few bytes: far below the pipe's capacity, so this write never blocks.
  if (!answers.empty() &&
      ::write(ends[1], answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
    giveUp("write");
  }
  ::close(ends[1]);
  // Replacing descriptor 0 drops the previous pipe with any unread answers. With the write end
  // closed, reading past the answers gives end of file.
  if (::dup2(ends[0], STDIN_FILENO) < 0) giveUp("dup2");
  ::close(ends[0]);
}

}  // namespace tonex::fuzz
