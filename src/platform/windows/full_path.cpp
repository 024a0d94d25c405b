#include "platform/windows/full_path.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tonex {

std::string fullPathOf(const std::string& path) {
  const std::wstring wide = wideFromCp932(path.empty() ? std::string(".") : path);
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return cp932FromWide(full).value_or(path);
}

}  // namespace tonex
