// Windows: the program writes no commit record here. Its outputs are put in place one MoveFileExW
// after another under the control-event hold, so Ctrl-C and Ctrl-Break never part them; a run ended
// from outside between two renames (the task manager) can leave some outputs new, as the DOS program
// could. What such a run leaves is its temporary files (".tonex-KEY-PID-N.tmp" beside the outputs)
// and its lock files: the next run on those outputs, and --recover FOLDER, remove them.
#include "platform/commit_recovery.h"

#include <windows.h>

#include <algorithm>

#include "base/program_exit.h"
#include "base/texts.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/output_key.h"
#include "platform/output_lock.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// The keys of the temporary files of the folder `folder` (with its trailing separator), each once;
// the files themselves in `files`.
std::vector<std::string> temporariesIn(const std::string& folder, std::vector<std::string>* files) {
  std::vector<std::string> keys;
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW(wideFromCp932(folder + ".tonex-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return keys;
  do {
    std::optional<std::string> name = cp932FromWide(entry.cFileName);
    if (!name || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    std::string key = keyOfTemporaryName(*name);
    if (key.empty()) continue;
    keys.push_back(key);
    if (files != nullptr) files->push_back(*name);
  } while (::FindNextFileW(search, &entry) != 0);
  ::FindClose(search);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

bool finishKilledCommit(std::span<const std::string> /*names*/) { return false; }

void removeLeftTemporaries(std::span<const std::string> names) {
  for (const std::string& name : names) {
    const std::string path = resolveDosPath(name);
    if (path.empty()) continue;
    const std::string folder = withTrailingSlash(directoryOf(path));
    const std::string key = outputKeyOfPath(path);
    std::vector<std::string> files;
    temporariesIn(folder, &files);
    for (const std::string& file : files) {
      if (keyOfTemporaryName(file) == key) ::DeleteFileW(wideFromCp932(folder + file).c_str());
    }
  }
}

std::vector<std::string> recoverFolder(const std::string& folder) {
  if (!isRealDirectory(folder)) {
    failOnStandardError(message(TextId::kDirectoryUnusable, asName(folder), asName("No such directory")));
  }
  const std::string place = withTrailingSlash(folder);
  for (const std::string& key : temporariesIn(place, nullptr)) {
    const std::string base = baseNameOfKey(key);
    if (base.empty()) continue;  // a hashed key names no output that could be locked
    const std::string names[] = {place + base + ".RCP"};
    OutputLock lock = OutputLock::take(names);
    if (lock.held()) removeLeftTemporaries(names);
  }
  OutputLock::removeEveryUnheldLockFile();
  return {};
}

}  // namespace tonex
