// A private scratch directory for the fuzzers that run the program's file stages in-process.
//
// While an input runs the process stands in a fresh temporary directory, so every relative name the
// program makes lands there; between inputs it stands where it was started, where libFuzzer keeps
// its corpus and artifacts. clear() empties the directory after each input, so no input sees the
// files of another. Standard
// input is replaced with a pipe that holds only the answers the harness chooses, so a question can
// never wait for a key.
#pragma once

#include <string>
#include <string_view>

namespace tonex::fuzz {

class FuzzWorkspace {
 public:
  // Creates the directory below $TMPDIR (or /tmp).
  FuzzWorkspace();
  ~FuzzWorkspace();
  FuzzWorkspace(const FuzzWorkspace&) = delete;
  FuzzWorkspace& operator=(const FuzzWorkspace&) = delete;

  // Writes `bytes` to the file `name` in the directory.
  void write(const std::string& name, std::string_view bytes) const;
  // Makes the directory the current one, for the run of one input.
  void enter() const;
  // Goes back to the directory the process started in and removes everything in the scratch one.
  void leaveAndClear() const;
  // Standard input becomes a pipe that holds `answers`, then ends.
  static void setStandardInput(std::string_view answers);
  // A descriptor open on /dev/null, for a console whose bytes nobody reads.
  int nullFd() const { return nullFd_; }

 private:
  std::string root_;
  int nullFd_ = -1;
  int startFd_ = -1;  // the directory the process started in
};

}  // namespace tonex::fuzz
