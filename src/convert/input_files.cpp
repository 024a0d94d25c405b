#include "convert/input_files.h"

#include <utility>

#include "base/file_name.h"
#include "base/format.h"
#include "base/program_exit.h"
#include "base/texts.h"
#include "setup/cm6_reader.h"
#include "table/table_loader.h"

namespace tonex {
namespace {

constexpr std::string_view kDefaultSetupName = "TONEX.CM6";

}  // namespace

Song readSong(FileReader& files, const std::string& name) {
  FileContent file = files.read(name, kMaxSongSize, ReadExtent::kStart);
  if (!file.opened()) fail(TextId::kOpenFailed, asName(name));
  if (file.fault != FileFault::kNone) fail(TextId::kReadFailed, asName(name));
  return Song::fromBytes(name, std::move(file.bytes));
}

SetupFile readSetup(FileReader& files, const FileNames& names) {
  SetupFile setup;
  if (names.setupName.empty()) {
    // The default setup beside the program, else the one installed with it; found in neither, the
    // name beside the program is the one that the open message gives.
    setup.path = names.programDirectory + std::string(kDefaultSetupName);
    FileContent file = files.read(setup.path, kCm6ImageSize, ReadExtent::kStart);
    if (!file.found() && !names.dataDirectory.empty()) {
      std::string installed = names.dataDirectory + std::string(kDefaultSetupName);
      FileContent installedFile = files.read(installed, kCm6ImageSize, ReadExtent::kStart);
      if (installedFile.found()) {
        setup.path = std::move(installed);
        file = std::move(installedFile);
      }
    }
    setup.image = cm6SetupFrom(setup.path, file);
    return setup;
  }
  // An absolute name (only /T can give one) is used as it is; any other is taken in the song's directory.
  bool absolute = names.setupName[0] == '/' || names.setupName[0] == '\\';
  setup.path = absolute ? names.setupName : names.inputDirectory + names.setupName;
  setup.image = cm6SetupFrom(setup.path, files.read(setup.path, kCm6ImageSize, ReadExtent::kStart));
  return setup;
}

PartData readPartData(FileReader& files, const std::string& name) {
  return partDataFrom(name, files.read(name, kPartFileReadSize, ReadExtent::kStart));
}

TableFile readTableFile(FileReader& files, const std::string& given, const std::string& dataDirectory) {
  TableFile table{tableFileName(given), {}};
  if (table.name.empty()) return table;
  table.content = files.read(table.name, kLargestTable, ReadExtent::kWhole);
  FileNameParts parts = splitFileName(table.name);
  bool bareName = parts.drive.empty() && parts.directory.empty();
  if (bareName && !table.content.found() && !dataDirectory.empty()) {
    std::string tablesFolder = dataDirectory + "tables/";
    FileContent installed = files.read(tablesFolder + table.name, kLargestTable, ReadExtent::kWhole);
    if (installed.found()) return {tablesFolder + table.name, std::move(installed)};
    throw ProgramExit(1, {message(TextId::kTableNotAccessible, asName(table.name))},
                      message(TextId::kTableNotInTablesFolder, asName(table.name), asName(tablesFolder)));
  }
  return table;
}

}  // namespace tonex
