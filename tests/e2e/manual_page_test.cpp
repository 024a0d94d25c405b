// The manual page (man/tonex.1) and the README against the program: the option lists of the usage
// text (in both languages), --help, the manual page and the README's table agree, and every console
// message has its entry in the manual page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "base/format_pieces.h"
#include "base/texts.h"
#include "e2e/conversion_support.h"
#include "support/source_tree.h"

namespace tonex {
namespace {

namespace fs = std::filesystem;

const fs::path& kSource = fixture::kSourceTree;
using fixture::fileText;

using Options = std::set<std::string>;

// What the manual page and the README list beyond the usage text's options: the forms the usage text
// leaves out and the long options. A new long option goes here, into the manual page's OPTIONS and
// into the README's option table.
const Options kBeyondTheUsageText = {"/P2",   "/H",    "/?",        "--help", "--version",
                                     "--yes", "--smf", "--recover", "--"};

// The options of a usage text: each line that begins with a slash, full-width (81 5E in code page
// 932, then a full-width letter or digit) or plain.
Options usageOptions(std::string_view usage) {
  Options options;
  std::istringstream lines{std::string(usage)};
  for (std::string line; std::getline(lines, line);) {
    if (line.size() >= 2 && line[0] == '/') options.insert(line.substr(0, 2));
    if (line.size() < 4 || line.compare(0, 2, "\x81\x5E") != 0 || line[2] != '\x82') continue;
    auto code = static_cast<unsigned char>(line[3]);
    if (code >= 0x60 && code <= 0x79) options.insert(std::string("/") + static_cast<char>('A' + code - 0x60));
    if (code >= 0x4F && code <= 0x58) options.insert(std::string("/") + static_cast<char>('0' + code - 0x4F));
  }
  return options;
}

// The tags of the OPTIONS section of the manual page (".TP" then ".B /P", ".BI /F file",
// ".BR /H \", \" /? ...").
Options manualOptions(const std::string& page) {
  Options options;
  std::istringstream lines(page);
  bool inOptions = false;
  bool tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (line == ".TP") {
      tagNext = true;
      continue;
    }
    if (!tagNext) continue;
    tagNext = false;
    std::string tag;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\-") == 0) {
        tag += '-';
        ++i;
      } else {
        tag += line[i] == '"' || line[i] == ',' ? ' ' : line[i];
      }
    }
    std::istringstream words(tag);
    for (std::string word; words >> word;) {
      if (word.starts_with("/") || word.starts_with("--")) options.insert(word);
    }
  }
  return options;
}

// The first column of the README's option table ("| /Fname | ..."), as option names.
Options readmeOptions(const std::string& readme) {
  Options options;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("| /") && !line.starts_with("| --")) continue;
    if (line.starts_with("| ---")) continue;
    std::istringstream cell(line.substr(2, line.find(" |", 2) - 2));
    for (std::string word; std::getline(cell, word, ',');) {
      word.erase(0, word.find_first_not_of(' '));
      word.erase(word.find_last_not_of(' ') + 1);
      if (word.size() > 2 && word[0] == '/' && word != "/P2" && word != "/H")
        word.resize(2);  // "/Fname" is /F
      options.insert(word);
    }
  }
  return options;
}

// The usage text as a line, in the original texts or in English.
std::string usageOf(bool original) { return std::string(original ? texts::kUsage : texts_en::kUsage) + "\n"; }

TEST(ManualPage, OptionListsAgree) {
  std::string page = fileText(kSource / "man" / "tonex.1");
  ASSERT_FALSE(page.empty());
  const Options usage = usageOptions(texts::kUsage);
  EXPECT_EQ(usage.size(), 11u);
  EXPECT_EQ(usageOptions(texts_en::kUsage), usage);
  Options expected = usage;
  expected.insert(kBeyondTheUsageText.begin(), kBeyondTheUsageText.end());
  EXPECT_EQ(manualOptions(page), expected);
  EXPECT_EQ(readmeOptions(fileText(kSource / "README.md")), expected);

  fixture::Workspace ws;
  for (const char* help : {"/H", "-?"}) {
    fixture::RunResult result = ws.run({help});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(texts::kUsage) + "\n") << help;
  }
  // --help adds every option beyond the usage text's, one line each, in either language.
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{"LC_ALL=C"}, std::vector<std::string>{"LC_ALL=C", "LANGUAGE=en"}}) {
    fixture::RunResult result = ws.run({"--HELP"}, "", environment);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with(usageOf(environment.size() == 1)));
    Options listed;
    std::istringstream lines(result.out.substr(usageOf(environment.size() == 1).size()));
    for (std::string line; std::getline(lines, line);) {
      std::string word = line.substr(0, line.find(' '));
      if (word.starts_with("/") || word.starts_with("--")) listed.insert(word);
    }
    EXPECT_EQ(listed, (Options{"/P2", "--smf", "--yes", "--version", "--recover", "--help", "--"}))
        << result.out;
    for (const std::string& option : listed) EXPECT_TRUE(kBeyondTheUsageText.contains(option)) << option;
    EXPECT_NE(result.out.find("man tonex"), std::string::npos);
  }
}

// The manual page's text without its requests' names, font changes and escapes, on one line.
std::string manualText(const std::string& page) {
  std::string text;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".\\\"")) continue;
    if (line.starts_with(".")) line = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' '));
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') continue;
      if (line[i] != '\\' || i + 1 >= line.size()) {
        text += line[i];
      } else if (line[i + 1] == 'f') {
        i += 2;  // \fB, \fI, \fR, \fP
      } else if (line[i + 1] == '(') {
        text += '-';
        i += 3;  // \(en, \(bu
      } else {
        text += line[i + 1] == 'e' ? '\\' : line[i + 1];
        ++i;
      }
    }
    text += ' ';
  }
  std::string collapsed;
  for (char c : text) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  return collapsed;
}

// A message added to texts.def shows up here until the manual page's DIAGNOSTICS (or QUESTIONS)
// tells what it means. The run summary's labels, the usage text and the lines that --help adds are
// described, not quoted.
TEST(ManualPage, EveryConsoleMessageIsDescribed) {
  std::string text = manualText(fileText(kSource / "man" / "tonex.1"));
  for (const TextForms& form : texts::kTextCatalog) {
    if (form.use != TextUse::Console || form.name == "kUsage" || form.name == "kHelpOptions" ||
        form.name.starts_with("kSummary")) {
      continue;
    }
    std::istringstream lines{std::string(form.english)};
    for (std::string line; std::getline(lines, line);) {
      for (std::string piece : splitFormat(line).literals) {
        piece.erase(0, piece.find_first_not_of(' '));
        piece.erase(piece.find_last_not_of(' ') + 1);
        if (piece.size() < 3) continue;
        EXPECT_NE(text.find(piece), std::string::npos) << form.name << ": \"" << piece << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace tonex
