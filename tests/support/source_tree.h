// The project's own files (the manual page, the table guide, the ready-made tables), for the tests
// that keep them and the program from drifting apart.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tonex::fixture {

// The top of the source tree, found from this header's own place (tests/support/).
inline const std::filesystem::path kSourceTree =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

// The bytes of a file of the source tree, or nothing when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace tonex::fixture
