#include "platform/output_key.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/ascii_case.h"
#include "base/file_name.h"
#include "platform/dos_names.h"

namespace tonex {
namespace {

constexpr std::size_t kLongestKeptName = 64;

bool keptAsItIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

}  // namespace

std::string outputKeyOf(std::string_view baseName) {
  std::string key;
  for (std::size_t i = 0; i < baseName.size();) {
    std::size_t length = nameCharacterLength(baseName, i);
    for (std::size_t j = i; j < i + length; ++j) {
      auto byte = static_cast<unsigned char>(length == 1 ? toUpperAscii(baseName[j]) : baseName[j]);
      if (keptAsItIs(byte)) {
        key += static_cast<char>(byte);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        key += escaped;
      }
    }
    i += length;
  }
  if (key.size() <= kLongestKeptName) return key;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hashed[20];
  std::snprintf(hashed, sizeof hashed, "#%016llx", static_cast<unsigned long long>(hash));
  return hashed;
}

std::string outputKeyOfPath(const std::string& path) {
  return outputKeyOf(splitFileName(path.substr(directoryOf(path).size())).baseName);
}

std::string baseNameOfKey(std::string_view key) {
  std::string name;
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto byte = static_cast<unsigned char>(key[i]);
    if (keptAsItIs(byte)) {
      name += key[i];
    } else if (byte == '%' && i + 2 < key.size()) {
      name += static_cast<char>(std::strtol(std::string(key.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      return {};
    }
  }
  return name;
}

std::string keyOfTemporaryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".tonex-";
  constexpr std::string_view kSuffix = ".tmp";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return {};
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  for (int number = 0; number < 2; ++number) {  // the attempt, then the process id
    std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789", dash + 1) != std::string_view::npos) {
      return {};
    }
    rest = rest.substr(0, dash);
  }
  return std::string(rest);
}

std::string fileIdentityOf(dev_t device, ino_t inode) {
  return std::to_string(device) + "-" + std::to_string(inode);
}

}  // namespace tonex
