// The fixture's workspace on a POSIX system: scratch folders, the program run in them (with files, a
// launcher or a pseudo-terminal for its standard streams), and the code page 932 forms of expected
// texts through the system's converter. The Windows build of the library's tests builds without it.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "support/fixture.h"
#include "text/iconv_converter.h"

namespace tonex::fixture {
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("fixture: cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("fixture: cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Workspace::Workspace() {
  std::string pattern = (fs::temp_directory_path() / "tonex-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("fixture: mkdtemp failed");
  root_ = pattern;
  fs::create_directory(root_ / "prog");
  std::error_code linkError;
  fs::create_hard_link(TONEX_BINARY, programPath(), linkError);
  if (linkError) fs::copy_file(TONEX_BINARY, programPath());
}

Workspace::~Workspace() {
  std::error_code ignored;
  // Tests may leave read-only files and directories behind.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

void Workspace::write(const std::string& relativeName, const std::vector<std::uint8_t>& bytes) const {
  writeFile(root_ / relativeName, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
void Workspace::write(const std::string& relativeName, const std::string& bytes) const {
  writeFile(root_ / relativeName, bytes.data(), bytes.size());
}
std::string Workspace::read(const std::string& relativeName) const { return readFile(root_ / relativeName); }
bool Workspace::exists(const std::string& relativeName) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(root_ / relativeName, ignored));
}
void Workspace::writeProgramFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  writeFile(root_ / "prog" / name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

namespace {

// In a child before it starts the program: the locale variables removed, so that the program runs
// under the C locale, then every "NAME=value" of `environment` set.
void setEnvironment(const std::vector<std::string>& environment) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE", "LC_NUMERIC",
                           "LC_TIME", "LC_MONETARY", "LANG"}) {
    ::unsetenv(name);
  }
  for (const std::string& setting : environment) {
    std::size_t equals = setting.find('=');
    ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

// The argument vector of `store` for execv, ended by a null pointer.
std::vector<char*> pointersTo(std::vector<std::string>& store) {
  std::vector<char*> argv;
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

RunResult Workspace::run(const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& environment) const {
  return runThrough({}, args, input, environment);
}

RunResult Workspace::runThrough(const std::vector<std::string>& launcher,
                                const std::vector<std::string>& args, const std::string& input,
                                const std::vector<std::string>& environment) const {
  const fs::path inPath = root_ / "prog" / "stdin";
  const fs::path outPath = root_ / "prog" / "stdout";
  const fs::path errPath = root_ / "prog" / "stderr";
  writeFile(inPath, input.data(), input.size());
  const std::string program = programPath().string();
  std::vector<std::string> argStore = launcher;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv = pointersTo(argStore);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fixture: fork failed");
  if (pid == 0) {
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(root_.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    setEnvironment(environment);
    ::execv(argStore.front().c_str(), argv.data());
    ::_exit(127);
  }
  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) < 0) {
  }
  RunResult result;
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  std::error_code ignored;
  fs::remove(inPath, ignored);
  fs::remove(outPath, ignored);
  fs::remove(errPath, ignored);
  return result;
}

namespace {

// `text` converted by iconv from `from` to `to`; nothing when it does not convert cleanly.
std::optional<std::string> converted(std::string_view text, const char* to, const char* from) {
  IconvConverter converter(to, from);
  if (!converter.isOpen()) throw std::runtime_error("fixture: no converter");
  std::string out;
  bool stopped = false;
  converter.run(text, out, stopped);
  if (stopped) return std::nullopt;
  return out;
}

}  // namespace

std::string utf8FromSjis(std::string_view cp932) { return converted(cp932, "UTF-8", "CP932").value_or(""); }

RunResult Workspace::runOnTerminal(const std::vector<std::string>& args,
                                   const std::vector<std::string>& environment,
                                   bool inputFromTerminal) const {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("fixture: no pseudo-terminal");
  }
  const std::string slaveName = ::ptsname(master);
  const std::string program = programPath().string();
  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv = pointersTo(argStore);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fixture: fork failed");
  if (pid == 0) {
    ::setsid();
    int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0 || ::chdir(root_.c_str()) != 0) ::_exit(126);
    termios settings{};
    ::tcgetattr(slave, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave, TCSANOW, &settings);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
    if (!inputFromTerminal) {
      int none = ::open("/dev/null", O_RDONLY);
      if (none < 0) ::_exit(126);
      ::dup2(none, 0);
    }
    ::close(master);
    ::unsetenv("TERM");
    setEnvironment(environment);
    ::execv(argStore.front().c_str(), argv.data());
    ::_exit(127);
  }
  RunResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // EIO: the program has ended and closed the terminal
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) < 0) {
  }
  ::close(master);
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return result;
}

std::string sjis(std::string_view utf8) {
  std::optional<std::string> out = converted(utf8, "CP932", "UTF-8");
  if (!out) throw std::runtime_error("fixture: text has no CP932 form");
  return *out;
}

}  // namespace tonex::fixture
