// Writes random cases for comparing two builds of the program (tools/compare-binaries.sh):
//   tonex_random_cases --seed S --first F --count N DIRECTORY
// makes DIRECTORY/case-F .. case-(F+N-1). Each case folder holds
//   args    the command line after the program's name, one argument a line;
//   input/  the folder the program is run in: the song, its CM6 setups, a table and part data,
//           sometimes an output song that exists already, and prog/, where the program is placed
//           (with the default setup TONEX.CM6 beside it in some cases).
// A case depends only on the seed and its number, so any one of them can be made again alone.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "random_setup.h"
#include "random_song.h"
#include "random_source.h"
#include "random_table.h"

namespace {

namespace fs = std::filesystem;
using tonex::cases::RandomSource;

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "tonex_random_cases: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// An option as a user may type it: "/" or "-", the letter in either case.
std::string option(RandomSource& random, const std::string& letterAndText) {
  std::string text = letterAndText;
  if (random.chance(20) && !text.empty()) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return (random.chance(15) ? "-" : "/") + text;
}

// A file name as typed: in upper or lower case, with the right extension, another one or none.
std::string typedName(RandomSource& random, const std::string& base, const std::string& extension) {
  std::string name = base + random.pick({"", "", extension, ".DAT", "."});
  if (random.chance(20)) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

class CaseMaker {
 public:
  CaseMaker(std::uint64_t seed, std::uint64_t number, fs::path folder)
      : random_(seed, number), folder_(std::move(folder)), input_(folder_ / "input") {}

  void make() {
    fs::create_directories(input_ / "prog");
    if (random_.chance(1)) return writeArgs();  // no arguments: the usage text
    std::string songDirectory = random_.chance(15) ? "DIR/" : "";
    std::string songBase = random_.chance(4) ? "\x83\x65" : random_.pick({"SONG", "IN", "A1"});
    makeSetups(songDirectory);
    makeSong(songDirectory + songBase);
    makeOutput(songDirectory + songBase);
    makeTable();
    makePartData();
    makeSwitches();
    random_.shuffle(options_);
    std::vector<std::string> args = options_;
    std::vector<std::string> names = {songName_};
    if (!outputName_.empty()) names.push_back(outputName_);
    if (random_.chance(3)) names.push_back(random_.pick({"THIRD", "IGNORED.RCP"}));
    if (random_.chance(5)) args.push_back("--");
    // Names keep their order among themselves but mix with the options.
    int lowest = 0;
    for (const std::string& name : names) {
      int at = random_.between(lowest, static_cast<int>(args.size()));
      args.insert(args.begin() + at, name);
      lowest = at + 1;
    }
    args_ = args;
    writeArgs();
  }

 private:
  // The setup that the song names (in the song's folder), one for /T, and TONEX.CM6 beside the
  // program; some of them missing or broken.
  void makeSetups(const std::string& songDirectory) {
    int naming = random_.below(100);
    if (naming < 40) {
      setupField_ = random_.pick({"SETUP.CM6", "setup.cm6", "SET    .CM6", "SETUP.CM6   "});
      std::string file = setupField_.substr(0, 3) == "SET" && setupField_[3] == ' ' ? "SET.CM6" : setupField_;
      if (random_.chance(95)) writeSetup(input_ / songDirectory / trimmed(file));
    } else if (naming < 50) {
      setupField_ = random_.pick({"SONG.MID", "NOFILE.CM6", "A.CM6\x01XY", "\x83\x65.CM6"});
    } else if (naming < 55) {
      setupField_ = std::string(12, ' ');
    }
    if (random_.chance(15)) {
      options_.push_back(option(random_, std::string("T").append(typedName(random_, "ALT", ".CM6"))));
      if (random_.chance(90)) writeSetup(input_ / songDirectory / "ALT.CM6");
    }
    if (random_.chance(70)) writeSetup(input_ / "prog" / "TONEX.CM6");
  }

  static std::string trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }

  void writeSetup(const fs::path& path) {
    std::vector<std::uint8_t> setup = tonex::cases::randomSetup(random_);
    if (random_.chance(5)) tonex::cases::breakSetup(random_, setup);
    writeFile(path, setup);
  }

  void makeSong(const std::string& base) {
    std::vector<std::uint8_t> song = tonex::cases::randomSong(random_, setupField_);
    if (random_.chance(8)) tonex::cases::breakSong(random_, song);
    std::string file = base + ".RCP";
    if (random_.chance(10)) {
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (random_.chance(97)) writeFile(input_ / file, song);
    songName_ = typedName(random_, base, ".RCP");
  }

  // With an output name most of the time; sometimes the song itself, or an output that exists.
  void makeOutput(const std::string& songBase) {
    int choice = random_.below(100);
    if (choice < 10) return;  // only the LOG, if the question is answered yes
    if (choice < 13) {
      outputName_ = songBase;
      return;
    }
    std::string base = random_.chance(4) ? "NEW/X" : random_.pick({"OUT", "OUT", "out", "DIR/OUT"});
    if (base.substr(0, 4) == "DIR/") fs::create_directories(input_ / "DIR");
    outputName_ = typedName(random_, base, ".RCP");
    if (random_.chance(12)) writeFile(input_ / (upper(base) + ".RCP"), std::string("an older song\n"));
    if (random_.chance(6)) writeFile(input_ / (upper(base) + ".MID"), std::string("an older MIDI file\n"));
  }

  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  void makeTable() {
    if (random_.chance(40)) return;
    options_.push_back(option(random_, std::string("F").append(typedName(random_, "TABLE", ".TBL"))));
    if (random_.chance(4)) return;  // named but missing
    auto health = random_.chance(12) ? tonex::cases::TableHealth::faulty : tonex::cases::TableHealth::sound;
    writeFile(input_ / "TABLE.TBL", tonex::cases::randomTable(random_, health));
  }

  void makePartData() {
    if (random_.chance(85)) return;
    options_.push_back(option(random_, std::string("I").append(typedName(random_, "PART", ".PRT"))));
    if (random_.chance(4)) return;
    std::vector<std::uint8_t> part = tonex::cases::randomPartData(random_);
    if (random_.chance(15)) tonex::cases::breakPartData(random_, part);
    writeFile(input_ / "PART.PRT", part);
  }

  void makeSwitches() {
    for (int targets = random_.chance(30) ? random_.between(1, 2) : 0; targets > 0; --targets) {
      options_.push_back(option(random_, random_.pick({"3", "5", "6", "E"})));
    }
    if (random_.chance(20)) options_.push_back(option(random_, random_.pick({"P", "P2", "P", "PX"})));
    if (random_.chance(12)) options_.push_back(option(random_, "S"));
    if (random_.chance(12)) options_.push_back(option(random_, "R"));
    if (random_.chance(7)) {
      options_.push_back(option(random_, std::string("C").append(random_.pick(
                                             {"5", "05", "12", "5", "12", "0", "100", "257", "-1", ""}))));
    }
    if (random_.chance(40)) options_.push_back("--smf");
    if (random_.chance(65)) options_.push_back("--yes");
    if (random_.chance(4)) options_.push_back(random_.pick({"/X", "/4", "/", "-", "/F", "/I", "/T"}));
    if (random_.chance(1)) options_.push_back(random_.pick({"/H", "-?", "--help", "--version"}));
  }

  void writeArgs() const {
    std::string text;
    for (const std::string& arg : args_) text += arg + "\n";
    writeFile(folder_ / "args", text);
  }

  RandomSource random_;
  fs::path folder_;
  fs::path input_;
  std::string setupField_;
  std::string songName_;
  std::string outputName_;
  std::vector<std::string> options_;
  std::vector<std::string> args_;
};

std::uint64_t numberArgument(const char* text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*text == '\0' || *end != '\0') {
    std::fprintf(stderr, "tonex_random_cases: not a number: %s\n", text);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::uint64_t first = 1;
  std::uint64_t count = 1;
  int index = 1;
  for (; index + 1 < argc; index += 2) {
    std::string name = argv[index];
    if (name == "--seed") {
      seed = numberArgument(argv[index + 1]);
    } else if (name == "--first") {
      first = numberArgument(argv[index + 1]);
    } else if (name == "--count") {
      count = numberArgument(argv[index + 1]);
    } else {
      break;
    }
  }
  if (index + 1 != argc) {
    std::fprintf(stderr, "usage: tonex_random_cases [--seed S] [--first F] [--count N] DIRECTORY\n");
    return 2;
  }
  for (std::uint64_t number = first; number < first + count; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "case-%06llu", static_cast<unsigned long long>(number));
    CaseMaker(seed, number, fs::path(argv[index]) / name).make();
  }
  return 0;
}
