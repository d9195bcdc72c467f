// The documentation check: which problem a documentation file has, and where
// the program looks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/file_services.h"
#include "shell/documentation.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Checks the documentation lookup in two halves: DocumentationProblem judges one path against an
// expected size and returns the message to show, or an empty string when all is well, while
// FindDocumentation and DocumentationPath choose the path. The tests build small files in a fresh
// TempDir for each case, so no case sees another's files. The messages are compared in full,
// including the \r that separates their lines.
const std::string Missing =
    "Cartola cannot find the documentation. Make sure it is in the\r"
    "same directory as CARTOLA.EXE at all times.";
const std::string Corrupt =
    "The Cartola documentation is corrupt. Please unpack the original\r"
    "documentation from the Cartola distribution ZIP file.";

// Passed in as the right size, so the tests can use 100 pattern bytes in place of real
// documentation.
constexpr int64_t Expected = 100;

TEST(DocumentationCheck, ProblemOfEachFile) {
  struct Case {
    const char* What;
    int64_t Size;  // -1: no file
    bool ReadOnly;
    std::string Problem;
  };
  const Case cases[] = {
      {"missing", -1, false, Missing},
      {"whole", Expected, false, ""},
      {"one byte too long", Expected + 1, false, Corrupt},
      {"one byte too short", Expected - 1, false, Corrupt},
      {"empty", 0, false, Corrupt},
      {"read-only, as when installed for all users", Expected, true, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.Path + "/cartola.txt";
    // Size -1 skips the write and leaves no file, while 0 writes an empty one; the first must give
    // Missing, the second Corrupt.
    if (c.Size >= 0) WriteFileBytes(path, PatternBytes(static_cast<size_t>(c.Size), 7));
    if (c.ReadOnly) MakeReadOnly(path);
    EXPECT_EQ(DocumentationProblem(path, Expected), c.Problem) << c.What;
    // Even a failed lookup must leave no file error pending, since a pending one would silence
    // text drawn later.
    EXPECT_FALSE(FileErrorPending()) << c.What;
  }
}

// A directory with the right name counts as Missing, not as a file of the wrong size.
TEST(DocumentationCheck, DirectoryIsNoDocumentation) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path + "/cartola.txt");
  EXPECT_EQ(DocumentationProblem(dir.Path + "/cartola.txt", Expected), Missing);
}

TEST(DocumentationCheck, NameMatchedWithoutRegardToCase) {
  TempDir dir;
  WriteFileBytes(dir.Path + "/CARTOLA.TXT", PatternBytes(Expected, 7));
  EXPECT_EQ(DocumentationProblem(dir.Path + "/cartola.txt", Expected), "");
}

TEST(DocumentationCheck, BesideTheProgramFirstThenTheInstalledPlaces) {
  const std::string beside = "bin/cartola.txt";
  const std::string shared = "share/cartola/cartola.txt";
  const std::string sharedDoc = "share/doc/cartola/cartola.txt";
  struct Case {
    const char* What;
    std::vector<std::string> Present;  // relative to the prefix
    std::string Found;                 // relative to the prefix
  };
  const Case cases[] = {
      {"beside only, as in a build tree", {beside}, "bin/cartola.txt"},
      {"share only, as installed or packaged", {shared}, "bin/../share/cartola/cartola.txt"},
      {"share/doc only, as an older install", {sharedDoc}, "bin/../share/doc/cartola/cartola.txt"},
      {"share and share/doc: share wins", {shared, sharedDoc}, "bin/../share/cartola/cartola.txt"},
      {"all three: the one beside wins", {beside, shared, sharedDoc}, "bin/cartola.txt"},
      {"none: reported missing beside", {}, "bin/cartola.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string prefix = dir.Path + "/";
    // Created even when nothing lies beside the program, because a path such as bin/../share
    // resolves only if bin exists.
    std::filesystem::create_directories(prefix + "bin");
    for (const std::string& present : c.Present) {
      std::filesystem::create_directories(std::filesystem::path(prefix + present).parent_path());
      WriteFileBytes(prefix + present, PatternBytes(Expected, 7));
    }
    // The strings are compared unnormalised, so the ".." must stay in the result. With no file
    // present the path beside the program comes back.
    EXPECT_EQ(FindDocumentation(prefix + "bin/"), prefix + c.Found) << c.What;
    EXPECT_FALSE(FileErrorPending()) << c.What;
  }
}

TEST(DocumentationCheck, LookedForBesideTheProgramWhateverTheCurrentDirectory) {
  std::string first, second;
  {
    TempDir dir;
    first = DocumentationPath();
  }
  {
    TempDir dir;
    second = DocumentationPath();
  }
  EXPECT_EQ(first, second);
  // The path is UTF-8, which a plain std::string conversion would misread on Windows.
  const std::filesystem::path path = std::filesystem::u8path(first);
  EXPECT_TRUE(path.is_absolute()) << first;
  EXPECT_EQ(path.filename(), "cartola.txt");
  // The directory is the one that holds this very test program.
  const std::filesystem::path directory = path.parent_path();
  // Tied to the name of the test executable, with or without .exe; renaming the target breaks this
  // check.
  EXPECT_TRUE(std::filesystem::exists(directory / "documentation_test") ||
              std::filesystem::exists(directory / "documentation_test.exe"));
}

}  // namespace

}  // namespace cartola
