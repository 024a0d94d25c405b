#include "convert/setup_name.h"

#include <array>
#include <string_view>

#include "base/ascii_case.h"
#include "base/clean_text.h"
#include "base/file_name.h"

namespace tonex {
namespace {

constexpr std::string_view kSetupExtension = ".CM6";

bool hasSetupExtension(const std::string& name) {
  std::string extension = splitFileName(name).extension;
  for (char& c : extension) {
    c = toUpperAscii(c);
  }
  return extension == kSetupExtension;
}

}  // namespace

std::string setupFieldName(const RcpHeader& header) {
  std::array<unsigned char, kSetupNameSize + 2> field{};  // two zero bytes more: always terminated
  for (std::size_t i = 0; i < kSetupNameSize; ++i) field[i] = header[kSetupNameOffset + i];
  cleanText(field);
  // All 14 bytes are looked at, also those after the cleaned text's end: the pieces of a name that
  // blanks or zero bytes split are joined.
  std::string name;
  for (unsigned char b : field) {
    if (b > 0x20) name += static_cast<char>(b);
  }
  return name;
}

std::string controlFileName(const RcpHeader& header, std::size_t offset) {
  auto field = std::string_view(reinterpret_cast<const char*>(header.data() + offset), kSetupNameSize);
  field = field.substr(0, field.find('\0'));
  std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(field.substr(first, field.find_last_not_of(' ') + 1 - first));
}

std::string finalNameComponent(const std::string& name) {
  std::size_t start = finalComponentStart(name);
  // Every ':' is a character of its own, so the last one ends a drive or directory part too.
  std::size_t colon = name.rfind(':');
  if (colon != std::string::npos && colon >= start) start = colon + 1;
  return name.substr(start);
}

SetupChoice chooseSetupName(const std::string& setupFileName, const RcpHeader& header, TargetModule target) {
  SetupChoice choice;
  std::string named;  // the name as given, before anything is taken from it
  if (!setupFileName.empty()) {
    named = withExtension(setupFileName, kSetupExtension);
    choice.setupName = named;
  } else {
    named = setupFieldName(header);
    choice.setupName = finalNameComponent(named);
  }
  // The test is made on the name that is used; a header name that loses everything to its directory
  // part (SUB\) names no setup file and marks the source the same way.
  bool namesOtherFile = !named.empty() && !hasSetupExtension(choice.setupName);
  choice.sourceIsCm64 = target != TargetModule::kNotCm64 && !namesOtherFile;
  return choice;
}

}  // namespace tonex
