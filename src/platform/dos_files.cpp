#include "platform/dos_files.h"

// Placeholder: names are used as they are until the platform layer resolves them.
namespace tonex {

std::string resolveDosPath(std::string_view name) { return std::string(name); }
bool findRegularFile(std::string_view) { return false; }
std::string makeFullPath(std::string_view name) { return std::string(name); }
bool isSameFile(const std::string& a, const std::string& b) { return a == b; }
std::string programDirectory(const char*) { return std::string(); }

}  // namespace tonex
