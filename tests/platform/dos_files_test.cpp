#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/program_exit.h"
#include "platform/dos_names.h"
#include "platform/file_identity.h"
#include "platform/install_layout.h"
#include "platform/temp_directory.h"
#include "support/exit_text.h"

namespace tonex {
namespace {

using testing::ScopedCurrentDirectory;
using testing::TempDirectory;

// The layout every test starts from (names on disk as a POSIX user would write them):
//   song.rcp  songs/  songs/deep/  songs/deep/song.rcp  B.txt  b.TXT  SAME.RCP  same.rcp
//   "\x95\x5C.rcp" (a name whose second byte is the backslash)   "\x83\x61" (a katakana character)
//   link -> songs
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() : inside_(scratch_.path()) {
    scratch_.makeFile("song.rcp");
    scratch_.makeDirectory("songs");
    scratch_.makeDirectory("songs/deep");
    scratch_.makeFile("songs/deep/song.rcp");
    scratch_.makeFile("B.txt");
    scratch_.makeFile("b.TXT");
    scratch_.makeFile("SAME.RCP");
    scratch_.makeFile("same.rcp");
    scratch_.makeFile("\x95\x5C.rcp");
    scratch_.makeFile("\x83\x61");
    // The target is stored as written and resolved from the link's own directory, so "songs" means
    // the sibling directory.
    std::filesystem::create_directory_symlink("songs", scratch_.path() + "/link");
  }

  // Declared before inside_, whose constructor takes this directory's path; members are destroyed
  // in reverse, so inside_ also goes first.
  TempDirectory scratch_;
  ScopedCurrentDirectory inside_;
};

// Respelling is not canonicalising: "." and ".." and a final separator survive, and only doubled
// separators collapse. For B.TXT neither candidate is exact, so B.txt wins because 'B' (0x42)
// sorts before 'b' (0x62).
TEST_F(DosFilesTest, ResolvesEachComponentIgnoringCase) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"SONG.RCP", "song.rcp"},
      {"SONGS\\DEEP\\SONG.RCP", "songs/deep/song.rcp"},
      {"Songs/Deep/Song.Rcp", "songs/deep/song.rcp"},
      {"SONGS\\DEEP\\NEW.RCP", "songs/deep/NEW.RCP"},  // nothing matches: kept as spelled
      {"NOPE\\SONG.RCP", "NOPE/SONG.RCP"},
      {"SAME.RCP", "SAME.RCP"},  // the exact spelling wins
      {"same.rcp", "same.rcp"},
      {"Same.Rcp", "SAME.RCP"},  // several match: the first in byte order
      {"B.TXT", "B.txt"},
      {".\\SONGS\\..\\SONGS\\DEEP\\", "./songs/../songs/deep/"},
      {"SONGS\\\\DEEP", "songs/deep"},
      {"LINK\\DEEP\\SONG.RCP", "link/deep/song.rcp"},
      {"\x95\x5C.RCP", "\x95\x5C.rcp"},  // one component, not "\x95" and ".RCP"
      {"\x83\x41", "\x83\x41"},          // a trail byte is no letter: 83 41 is not 83 61
      {"B:SONG.RCP", ""},                // a drive names nothing here
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveDosPath(c.name), c.expected) << c.name;
}

TEST_F(DosFilesTest, ResolvesAbsoluteNames) {
  std::string root = scratch_.path();
  EXPECT_EQ(resolveDosPath(root + "\\SONGS\\DEEP\\SONG.RCP"), root + "/songs/deep/song.rcp");
  EXPECT_EQ(resolveDosPath("\\"), "/");
}

TEST_F(DosFilesTest, FindsRegularFilesOnly) {
  // PIPE matches this entry when case is ignored, so its false result comes from the file type and
  // not from a missing name.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"SONGS\\DEEP\\SONG.RCP", true},
      {"LINK\\DEEP\\SONG.RCP", true},
      {"SONGS", false},
      {"SONGS\\DEEP\\", false},
      {"SONGS\\MISSING.RCP", false},
      {"PIPE", false},
      {"/dev/null", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(findRegularFile(c.name), c.found) << c.name;
}

TEST_F(DosFilesTest, MakesAbsoluteCanonicalPaths) {
  // The expected paths have directory links resolved, so the root must be the canonical one in
  // case the scratch path itself runs through a link.
  std::string root = scratch_.canonical();
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"SONG.RCP", root + "/song.rcp"},
      {".\\SONG.RCP", root + "/song.rcp"},
      {"SONGS\\DEEP\\..\\..\\SONG.RCP", root + "/song.rcp"},
      {"SONGS\\DEEP\\SONG.RCP", root + "/songs/deep/song.rcp"},
      {"LINK\\DEEP\\SONG.RCP", root + "/songs/deep/song.rcp"},  // the directory through its link
      {"SONGS\\NEW.RCP", root + "/songs/NEW.RCP"},              // the file need not exist
      {"SONGS\\", root + "/songs/"},
      {"SONGS\\..", root + "/"},
      {"", ""},
  };
  // The relative names depend on the current directory, so each call must leave it as it was,
  // whatever the name.
  std::string before = std::filesystem::current_path().string();
  for (const Case& c : cases) {
    EXPECT_EQ(makeFullPath(c.name), c.expected) << c.name;
    EXPECT_EQ(std::filesystem::current_path().string(), before) << c.name;
  }
  // Leaves the scratch directory and comes back by its own name: with a root of /tmp/x the
  // argument is ..\x\SONG.RCP.
  EXPECT_EQ(makeFullPath("..\\" + std::filesystem::path(root).filename().string() + "\\SONG.RCP"),
            root + "/song.rcp");
}

TEST_F(DosFilesTest, MissingDirectoryEndsTheRunWithoutAMessage) {
  for (const char* name : {"NOPE\\OUT.RCP", "SONG.RCP\\OUT.RCP", "SONGS\\NOPE\\OUT.RCP"}) {
    try {
      makeFullPath(name);
      ADD_FAILURE() << name << " gave a full path";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status(), 1) << name;
      EXPECT_EQ(fixture::consoleText(exit), "") << name;
    }
  }
}

TEST_F(DosFilesTest, DriveEndsTheRunWithTheDriveMessage) {
  try {
    makeFullPath("B:OUT");
    ADD_FAILURE() << "B:OUT gave a full path";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status(), 1);
    // "\nドライブ[B:]がアクセスできない\n" in code page 932
    EXPECT_EQ(fixture::consoleText(exit),
              "\n\x83\x68\x83\x89\x83\x43\x83\x75[B:]\x82\xAA\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB"
              "\x82\xC8\x82\xA2\n");
  }
}

TEST_F(DosFilesTest, SameFileByTextOrByInode) {
  std::string root = scratch_.canonical();
  ASSERT_EQ(::link("song.rcp", "hard.rcp"), 0);
  // The texts differ, so only the shared inode can make these equal.
  EXPECT_TRUE(isSameFile(root + "/song.rcp", root + "/hard.rcp"));
  EXPECT_TRUE(isSameFile(makeFullPath("SONG.RCP"), makeFullPath("HARD.RCP")));
  EXPECT_TRUE(isSameFile(root + "/NEW.RCP", root + "/NEW.RCP"));  // equal texts, neither exists
  EXPECT_FALSE(isSameFile(root + "/song.rcp", root + "/songs/deep/song.rcp"));
  EXPECT_FALSE(isSameFile(root + "/song.rcp", root + "/NEW.RCP"));
}

// Takes names as typed, without makeFullPath first. SOFT.RCP leads to the deep song.rcp, hence it
// differs from the top-level one despite the equal file name, and a drive gives false here instead
// of ending the run.
TEST_F(DosFilesTest, NamesOfTheSameFileThroughLinksAndSpellings) {
  ASSERT_EQ(::link("song.rcp", "hard.rcp"), 0);
  ASSERT_EQ(::symlink("songs/deep/song.rcp", "soft.rcp"), 0);
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"SONG.RCP", "HARD.RCP", true},
      {"SONG.RCP", "./song.rcp", true},
      {"SOFT.RCP", "LINK\\DEEP\\SONG.RCP", true},
      {"NEW.RCP", "NEW.RCP", true},  // neither exists: the same path
      {"SONG.RCP", "SOFT.RCP", false},
      {"SONG.RCP", "B:SONG.RCP", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningProgram) {
  // The argument names a directory unrelated to the test binary, so the result has to come from
  // the running process.
  std::string directory = programDirectory("elsewhere/tonex");
  // Must stop the test, since front() and back() need a non-empty string.
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.front(), '/');
  EXPECT_EQ(directory.back(), '/');
  // The final slash lets a file name be appended directly; the check relies on the test executable
  // being called tonex_tests.
  EXPECT_TRUE(std::filesystem::exists(directory + "tonex_tests"));
}

}  // namespace
}  // namespace tonex
