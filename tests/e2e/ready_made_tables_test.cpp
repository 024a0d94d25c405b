// The ready-made tables in tables/: each converts the bundled example for its target without a
// content error, names in its comments the timbre that each entry maps, and the LOG's mapping
// listing shows for every listed timbre the program or key that the table gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/conversion_support.h"
#include "setup/timbre_names.h"
#include "support/source_tree.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

const fs::path& kSource = fixture::kSourceTree;
using fixture::fileText;

struct ReadyTable {
  std::string file;
  std::string target;  // the option of the target that the table is made for
  std::vector<std::string> sections;
};

const ReadyTable kTables[] = {
    {"CM300.TBL", "/3", {"#LA", "#RHYTHM", "#PCM"}},
    {"CM500.TBL", "/5", {"#PCM"}},
    {"CM30032P.TBL", "/6", {"#LA", "#RHYTHM"}},
};

// One entry line of a table: its words before the comment and the comment.
struct Entry {
  std::string section;  // the CM6SEL section it stands in
  std::vector<std::string> words;
  std::string comment;
};

std::vector<Entry> entriesOf(const std::string& text) {
  std::vector<Entry> entries;
  std::istringstream lines(text);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t semicolon = line.find(';');
    std::istringstream wordsOf(line.substr(0, semicolon));
    Entry entry{section, {}, semicolon == std::string::npos ? "" : line.substr(semicolon + 1)};
    for (std::string word; wordsOf >> word;) entry.words.push_back(word);
    if (entry.words.empty()) continue;
    if (entry.words[0] == "CM6SEL") section = entry.words.at(1);
    entries.push_back(entry);
  }
  return entries;
}

// What the table gives each timbre ("A12", "I5") and each rhythm key ("36").
std::map<std::string, std::string> mappingOf(const std::vector<Entry>& entries) {
  std::map<std::string, std::string> mapping;
  for (const Entry& e : entries) {
    if (e.words[0] == "T" || e.words[0] == "N") mapping.emplace(e.words.at(1), e.words.at(2));
  }
  return mapping;
}

// The rows of one table of the LOG's listing, found by its heading.
std::vector<std::string> listingRows(const std::string& log, const std::string& heading) {
  std::vector<std::string> rows;
  std::size_t at = log.find("\r\n\r\n" + heading + "\r\n");
  if (at == std::string::npos) return rows;
  std::istringstream lines(log.substr(at + 4 + heading.size() + 2));
  for (std::string line; std::getline(lines, line) && line.size() > 1;) {
    if (line.back() == '\r') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

int number(const std::string& row, std::size_t at, std::size_t length) {
  return std::stoi(row.substr(at, length));
}

TEST(ReadyMadeTables, EachConvertsTheExampleForItsTarget) {
  if (!fs::exists(kSource / "examples" / "DEMO.RCP")) GTEST_SKIP() << "no example in " << kSource;
  for (const ReadyTable& table : kTables) {
    SCOPED_TRACE(table.file);
    std::string text = fileText(kSource / "tables" / table.file);
    ASSERT_FALSE(text.empty());
    fixture::Workspace ws;
    for (const char* name : {"DEMO.RCP", "DEMO.CM6"}) ws.write(name, fileText(kSource / "examples" / name));
    ws.write(table.file, text);
    fixture::RunResult result = ws.run({table.target, "/F" + table.file, "DEMO", "OUT"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(ws.exists("OUT.RCP"));

    std::vector<Entry> entries = entriesOf(text);
    std::vector<std::string> sections;
    for (const Entry& e : entries) {
      if (e.words[0] == "CM6SEL") sections.push_back(e.words[1]);
      // Every entry says in its comment what it maps to what.
      if (e.words[0] == "T" || e.words[0] == "N") {
        EXPECT_NE(e.comment.find(e.words[2] == "0" && e.words[0] == "N" ? "silenced" : "->"),
                  std::string::npos)
            << e.words[0] << " " << e.words[1];
      }
    }
    EXPECT_EQ(sections, table.sections);

    // The listing shows the table's choice for every timbre the song used, in each of the table's
    // sections (the example plays rhythm keys, LA programs and a PCM program).
    std::map<std::string, std::string> mapping = mappingOf(entries);
    auto mapped = [&mapping](const std::string& key, int own) {
      auto found = mapping.find(key);
      return found == mapping.end() ? own : std::stoi(found->second);
    };
    std::string log = ws.read("OUT.LOG");
    const std::string rhythm = "RHYTHM KEY  TIMBRE           REV  LEV PAN  NEW";
    const std::string la = "LA  PRG  TIMBRE           rev key tune mode bend     NEW ";
    const std::string pcm = "PCM PRG  TIMBRE           rev key tune mode bend Sens Atack Reles     NEW ";
    for (const auto& [section, heading] :
         {std::pair{"#RHYTHM", rhythm}, std::pair{"#LA", la}, std::pair{"#PCM", pcm}}) {
      bool inTable = std::find(sections.begin(), sections.end(), section) != sections.end();
      EXPECT_EQ(!listingRows(log, heading).empty(), inTable) << heading;
    }
    for (const std::string& row : listingRows(log, rhythm)) {
      int key = number(row, 7, 3);
      EXPECT_EQ(number(row, row.size() - 3, 3), mapped(std::to_string(key), key)) << row;
    }
    for (const std::string& row :
         listingRows(log, "LA  PRG  TIMBRE           rev key tune mode bend     NEW ")) {
      std::string timbre = row.substr(9, 1) + std::to_string(number(row, 10, 2));
      EXPECT_EQ(row.substr(row.size() - 7, 4), "    ") << row;  // the tables give no banks
      EXPECT_EQ(number(row, row.size() - 3, 3), mapped(timbre, number(row, 4, 3))) << row;
    }
    for (const std::string& row : listingRows(log, pcm)) {
      std::string timbre = row.substr(9, 1) + std::to_string(number(row, 10, 3));
      EXPECT_EQ(number(row, row.size() - 3, 3), mapped(timbre, number(row, 4, 3))) << row;
    }
  }
}

// The comments name each timbre as the program's own lists (and so the LOG) name it.
TEST(ReadyMadeTables, CommentsNameTheTimbresAsTheLogDoes) {
  for (const ReadyTable& table : kTables) {
    for (const Entry& e : entriesOf(fileText(kSource / "tables" / table.file))) {
      if (e.words[0] == "N") {  // a rhythm key: the rhythm sound that the usual key assignment plays
        std::size_t end = std::min(e.comment.find(" -> "), e.comment.find(": "));
        std::string sound = e.comment.substr(1, end - 1);
        EXPECT_NE(std::find(rhythmSoundNames.begin(), rhythmSoundNames.end(), sound), rhythmSoundNames.end())
            << table.file << ": " << e.comment;
      }
      if (e.words[0] != "T") continue;
      char letter = e.words[1][0];
      int index = std::stoi(e.words[1].substr(1));
      std::string_view name =
          e.section == "#PCM" ? pcmToneNames.at(index) : laPresetNames.at((letter == 'B' ? 64 : 0) + index);
      std::string expected = std::string(" ").append(name).append(" -> ");
      EXPECT_TRUE(e.comment.starts_with(expected)) << table.file << ": " << e.comment;
    }
  }
}

}  // namespace
}  // namespace tonex
