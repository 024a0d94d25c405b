// Scratch directories for the platform tests: real files on the real file system, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tonex::testing {

// A fresh directory under the system's temporary directory; it and everything in it go away with it.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tonex-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The directory with every link resolved, as a canonical path names it.
  std::string canonical() const { return std::filesystem::canonical(path_).string(); }

  // Creates `relative` (its directories must exist) holding `content`.
  void makeFile(const std::string& relative, const std::string& content = "x") const {
    std::ofstream(path_ + "/" + relative, std::ios::binary) << content;
  }
  void makeDirectory(const std::string& relative) const {
    std::filesystem::create_directory(path_ + "/" + relative);
  }

 private:
  std::string path_;
};

// Makes `directory` the current directory for its lifetime (tests only: the program never does this).
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& directory) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~ScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace tonex::testing
