// The command line's host of a run (convert/run.h): the disk's answers through the platform's DOS
// names, the user's through the keyboard, the LOG's names through the console's renderer;
// what a killed run left for the outputs is finished once they are named.
#pragma once

#include <string>
#include <string_view>

#include "convert/run.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "run/conversion_job.h"
#include "run/questions.h"

namespace tonex {

class DiskHost final : public RunHost {
 public:
  explicit DiskHost(Console& console) : console_(console) {}

  bool isDirectory(std::string_view name) override { return findDirectory(name); }
  bool isRegularFile(const std::string& name) override { return findRegularFile(name); }
  std::string fullPath(const std::string& name) override { return makeFullPath(name); }
  bool sameFullPath(const std::string& fullPathA, const std::string& fullPathB) override {
    return isSameFile(fullPathA, fullPathB);
  }
  bool sameFile(const std::string& nameA, const std::string& nameB) override {
    return namesSameFile(nameA, nameB);
  }
  bool confirm(const Message& question) override { return askOnConsole(console_, question); }
  std::string nameForLog(const std::string& name) override { return console_.renderer().nameForLog(name); }
  void outputsNamed(const RunOutputs& outputs) override { finishKilledRunOf(outputs, console_); }

 private:
  Console& console_;
};

}  // namespace tonex
