// Times whole runs of a command, for bench/run_bench.sh:
//   time_runs REPEATS [--fresh PATH]... -- COMMAND [ARGUMENTS]...
// Runs the command REPEATS times with standard input, output and error on /dev/null (each PATH given
// with --fresh is removed before every run, untimed) and prints one line:
//   <median wall ms> <median peak RSS KiB> <min wall ms> <max wall ms> <last exit status>
// Wall time is measured around fork and wait; the peak resident memory is the child's ru_maxrss.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: time_runs REPEATS [--fresh PATH]... -- COMMAND [ARGUMENTS]...\n");
    return 2;
  }
  int repeats = std::atoi(argv[1]);
  std::vector<std::string> fresh;
  int index = 2;
  for (; index < argc && std::strcmp(argv[index], "--") != 0; ++index) {
    if (std::strcmp(argv[index], "--fresh") == 0 && index + 1 < argc) fresh.emplace_back(argv[++index]);
  }
  if (repeats < 1 || index + 1 >= argc) {
    std::fprintf(stderr, "time_runs: nothing to run\n");
    return 2;
  }
  char** command = argv + index + 1;
  std::vector<double> wallMs;
  std::vector<long> rssKiB;
  int lastStatus = -1;
  for (int run = 0; run < repeats; ++run) {
    for (const std::string& path : fresh) ::unlink(path.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child < 0) {
      std::perror("fork");
      return 2;
    }
    if (child == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
      ::execvp(command[0], command);
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) < 0) {
      std::perror("wait4");
      return 2;
    }
    auto end = std::chrono::steady_clock::now();
    wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    rssKiB.push_back(usage.ru_maxrss);
    lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::printf("%.2f %ld %.2f %.2f %d\n", median(wallMs), median(rssKiB),
              *std::min_element(wallMs.begin(), wallMs.end()),
              *std::max_element(wallMs.begin(), wallMs.end()), lastStatus);
  return 0;
}
