// The documentation check: which problem a documentation file has, and where
// the program looks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/file_services.h"
#include "shell/documentation.h"
#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Missing =
    "Cartola cannot find the documentation. Make sure it is in the\r"
    "same directory as CARTOLA.EXE at all times.";
const std::string Corrupt =
    "The Cartola documentation is corrupt. Please unpack the original\r"
    "documentation from the Cartola distribution ZIP file.";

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
    if (c.Size >= 0) WriteFileBytes(path, PatternBytes(static_cast<size_t>(c.Size), 7));
    if (c.ReadOnly) MakeReadOnly(path);
    EXPECT_EQ(DocumentationProblem(path, Expected), c.Problem) << c.What;
    EXPECT_FALSE(FileErrorPending()) << c.What;
  }
}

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

TEST(DocumentationCheck, BesideTheProgramFirstThenTheInstalledPlace) {
  struct Case {
    const char* What;
    bool Beside;
    bool Installed;
    const char* Found;  // relative to the prefix
  };
  const Case cases[] = {
      {"beside only, as in a build tree", true, false, "bin/cartola.txt"},
      {"installed only, as under /usr", false, true, "bin/../share/doc/cartola/cartola.txt"},
      {"both: the one beside wins", true, true, "bin/cartola.txt"},
      {"neither: reported missing beside", false, false, "bin/cartola.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string prefix = dir.Path + "/";
    std::filesystem::create_directories(prefix + "bin");
    std::filesystem::create_directories(prefix + "share/doc/cartola");
    if (c.Beside) WriteFileBytes(prefix + "bin/cartola.txt", PatternBytes(Expected, 7));
    if (c.Installed) {
      WriteFileBytes(prefix + "share/doc/cartola/cartola.txt", PatternBytes(Expected, 7));
    }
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
  const std::filesystem::path path = std::filesystem::u8path(first);
  EXPECT_TRUE(path.is_absolute()) << first;
  EXPECT_EQ(path.filename(), "cartola.txt");
  // The directory is the one that holds this very test program.
  const std::filesystem::path directory = path.parent_path();
  EXPECT_TRUE(std::filesystem::exists(directory / "documentation_test") ||
              std::filesystem::exists(directory / "documentation_test.exe"));
}

}  // namespace

}  // namespace cartola
