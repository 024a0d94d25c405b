// Every example table of the table guide (docs/tables.md) goes through the program, so the guide
// cannot drift from the code: "tbl" blocks (with the options written after the word) must load and
// convert the bundled example; "tbl-fault" blocks must fail with the message of the "console" block
// that follows; the lines of a "log" block must be in the LOG of the last "tbl" block (before the
// first one, of a run without a table).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/conversion_support.h"
#include "support/source_tree.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

const fs::path& kSource = fixture::kSourceTree;
using fixture::fileText;

struct Block {
  std::string info;  // the fence's info string: "tbl /C5", "console", ...
  std::string text;  // its lines, each ending with "\n"
  int line;          // where it starts in the guide
};

std::vector<Block> fencedBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream lines(markdown);
  std::string line;
  int number = 0;
  Block* open = nullptr;
  while (std::getline(lines, line)) {
    ++number;
    if (line.starts_with("```")) {
      if (open != nullptr) {
        open = nullptr;
      } else {
        blocks.push_back({line.substr(3), "", number});
        open = &blocks.back();
      }
    } else if (open != nullptr) {
      open->text += line + "\n";
    }
  }
  return blocks;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(TableGuide, EveryExampleDoesWhatTheGuideSays) {
  std::string guide = fileText(kSource / "docs" / "tables.md");
  ASSERT_FALSE(guide.empty());
  if (!fs::exists(kSource / "examples" / "DEMO.RCP")) GTEST_SKIP() << "no example in " << kSource;
  std::vector<Block> blocks = fencedBlocks(guide);
  int tables = 0;
  // A "log" block before the first "tbl" block shows the LOG of a run without a table.
  std::string lastLog = [] {
    fixture::Workspace ws;
    for (const char* name : {"DEMO.RCP", "DEMO.CM6"}) ws.write(name, fileText(kSource / "examples" / name));
    return ws.run({"DEMO", "OUT"}).status == 0 ? ws.read("OUT.LOG") : std::string();
  }();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    std::vector<std::string> info = words(block.info);
    if (info.empty()) continue;
    SCOPED_TRACE("block at docs/tables.md:" + std::to_string(block.line));
    if (info[0] == "tbl" || info[0] == "tbl-fault") {
      ++tables;
      fixture::Workspace ws;
      for (const char* name : {"DEMO.RCP", "DEMO.CM6"}) ws.write(name, fileText(kSource / "examples" / name));
      ws.write("EXAMPLE.TBL", fixture::crlf(fixture::sjis(block.text)));
      std::vector<std::string> args(info.begin() + 1, info.end());
      for (const char* a : {"/FEXAMPLE", "DEMO", "OUT"}) args.emplace_back(a);
      fixture::RunResult result = ws.run(args);
      if (info[0] == "tbl") {
        EXPECT_EQ(result.status, 0) << result.out;
        lastLog = ws.exists("OUT.LOG") ? ws.read("OUT.LOG") : "";
        continue;
      }
      EXPECT_EQ(result.status, 1);
      EXPECT_FALSE(ws.exists("OUT.RCP"));
      EXPECT_FALSE(ws.exists("OUT.LOG"));
      ASSERT_TRUE(i + 1 < blocks.size() && blocks[i + 1].info == "console") << "a fault needs its message";
      std::string message = fixture::sjis("\n" + blocks[i + 1].text);
      EXPECT_TRUE(result.out.ends_with(message)) << result.out;
    } else if (info[0] == "log") {
      std::istringstream lines(block.text);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(lastLog.find("\r\n" + fixture::sjis(line) + "\r\n"), std::string::npos) << line;
      }
    }
  }
  EXPECT_GE(tables, 8);  // the guide's examples were found
}

// The worked example walks through the entries of the example's own table.
TEST(TableGuide, TheWorkedExampleIsTheExamplesTable) {
  std::string entries;
  std::istringstream lines(fileText(kSource / "examples" / "DEMO.TBL"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != ';') entries += line + "\n";
  }
  ASSERT_FALSE(entries.empty());
  bool found = false;
  for (const Block& block : fencedBlocks(fileText(kSource / "docs" / "tables.md"))) {
    found = found || (block.info == "tbl" && block.text == entries);
  }
  EXPECT_TRUE(found) << entries;
}

}  // namespace
}  // namespace tonex
