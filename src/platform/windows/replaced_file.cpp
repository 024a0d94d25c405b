// Windows: an output is written whole to a new temporary file in its own folder, flushed to the disk
// (FlushFileBuffers) and put in place with MoveFileExW (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), so that the old file stays as it was until the new one is whole. The
// content waits in a file of the temporary folder that goes away with its handle (kMemory and
// kSpooled alike). An output with the read-only attribute is refused before anything is written:
// Windows itself would let a rename replace it, so the program looks. A file that another program
// holds open without sharing it (a sharing violation) is refused at the start and, should it be taken
// meanwhile, at the commit, before the first file is replaced.
#include "platform/replaced_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "base/program_exit.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/output_key.h"
#include "platform/temporary_files.h"
#include "platform/windows/console_interrupts.h"
#include "platform/windows/volume_identity.h"
#include "platform/windows/wide_text.h"

namespace tonex {
namespace {

// A stream on a new file of the temporary folder that is removed when the stream is closed.
std::FILE* openContentStream() {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t path[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"tnx", 0, path) == 0)
    return nullptr;
  HANDLE handle = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ::DeleteFileW(path);
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(fd, "w+b");
  if (stream == nullptr) ::_close(fd);
  return stream;
}

std::string temporaryNameFor(const std::string& target) {
  static unsigned counter = 0;
  return directoryOf(target) + ".tonex-" + outputKeyOfPath(target) + "-" +
         std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp";
}

}  // namespace

ReplacedFile::ReplacedFile(const std::string& name, TextId openFailure, Storage /*storage*/)
    : name_(name), target_(resolveDosPath(name)) {
  if (!mayWriteOutput(target_, target_)) fail(openFailure, asName(name_));
  std::FILE* stream = openContentStream();
  if (stream == nullptr) fail(openFailure, asName(name_));
  memory_ = DataFile(stream);
}

ReplacedFile::~ReplacedFile() {
  if (!temporary_.empty()) removeRegisteredTemporary(temporary_);
}

void ReplacedFile::failOnWrite() const { fail(TextId::kWriteFailed, asName(name_)); }

void ReplacedFile::flush() {
  if (memory_.get() != nullptr && std::fflush(memory_.get()) != 0) failOnWrite();
}

// Reads what was written through the stream into content_ (unless content was adopted whole).
void ReplacedFile::finishMemory() {
  if (memory_.get() == nullptr) return;
  flush();
  std::FILE* stream = memory_.get();
  const long size = std::ftell(stream);
  if (size < 0) failOnWrite();
  if (size > 0) {
    content_.resize(static_cast<std::size_t>(size));
    std::rewind(stream);
    if (std::fread(content_.data(), 1, content_.size(), stream) != content_.size()) failOnWrite();
  }
  memory_.close();
}

std::span<const std::uint8_t> ReplacedFile::bytes() {
  finishMemory();
  return content_;
}

// Writes the content whole to a new temporary file beside the target, on the disk.
void ReplacedFile::stage() {
  finishMemory();
  if (!mayWriteOutput(target_, target_)) failOnWrite();
  temporary_ = temporaryNameFor(target_);
  const int fd = createRegisteredTemporary(temporary_);
  if (fd < 0) {
    temporary_.clear();
    failOnWrite();
  }
  std::size_t done = 0;
  bool written = true;
  while (written && done < content_.size()) {
    const int n = ::_write(fd, content_.data() + done,
                           static_cast<unsigned>(std::min<std::size_t>(content_.size() - done, 1U << 20)));
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = written && ::_commit(fd) == 0;
  if (::_close(fd) != 0 || !written) failOnWrite();
}

void ReplacedFile::moveIntoPlace() {
  if (!renameRegisteredTemporary(temporary_, target_)) failOnWrite();
  temporary_.clear();
}

void ReplacedFile::commit() { commitTogether({this}); }

void ReplacedFile::commitIfNew() {
  if (!identityOf(target_)) commit();
}

void commitTogether(std::initializer_list<ReplacedFile*> files) {
  for (ReplacedFile* file : files) {
    if (file != nullptr) file->stage();
  }
  // The last look before the first file is replaced: none of them is held by another program now.
  for (ReplacedFile* file : files) {
    if (file != nullptr && !mayWriteOutput(file->target_, file->target_)) file->failOnWrite();
  }
  ControlEventHold hold;
  for (ReplacedFile* file : files) {
    if (file != nullptr) file->moveIntoPlace();
  }
}

}  // namespace tonex
