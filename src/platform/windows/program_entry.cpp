// The Windows program's entry point. Windows hands a program its command line as wide text; the C
// runtime's argv would hold it in the system's ANSI code page, with '?' for what that cannot write.
// The arguments are read here as the user typed them (GetCommandLineW) and held as code page 932
// bytes, as the DOS program held them; a character that code page 932 cannot write is named on
// standard error as U+XXXX and stands as '?', which no Windows file name holds, so such a name is
// found nowhere and gets the message of a file that is not found. Then the shell's main runs on them.

// shellapi.h needs the definitions of windows.h before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

#include "base/texts.h"
#include "platform/windows/wide_text.h"

// The shell's main (src/run/main.cpp), compiled under this name for the Windows program.
int tonexShellMain(int argc, char** argv);

namespace {

// `wide` as code page 932, each character without a code page 932 form written as '?' and named in
// `unwritable`.
std::string argumentBytes(std::wstring_view wide, std::vector<char32_t>& unwritable) {
  std::string bytes;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::size_t units = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
    char32_t code = 0;
    std::optional<std::string> one = tonex::cp932FromWide(wide.substr(i, units), &code);
    if (one) {
      bytes += *one;
    } else {
      bytes += '?';
      unwritable.push_back(code);
    }
    i += units - 1;
  }
  return bytes;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> store;
  std::vector<char32_t> unwritable;
  for (int i = 0; wide != nullptr && i < count; ++i) store.push_back(argumentBytes(wide[i], unwritable));
  if (wide != nullptr) ::LocalFree(wide);
  if (store.empty()) store.emplace_back("tonex");
  for (char32_t code : unwritable) {
    std::fprintf(stderr, "tonex: U+%04X cannot be written in code page 932; no file has such a name\n",
                 static_cast<unsigned>(code));
  }
  std::vector<char*> argv;
  for (std::string& argument : store) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return tonexShellMain(static_cast<int>(store.size()), argv.data());
}
