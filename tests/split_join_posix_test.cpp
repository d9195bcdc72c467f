// Tool s in-process on names only POSIX keeps as they are: one with
// backslashes in it and one found without regard to case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

ToolEnd RunSplitWith(const std::string& file) { return RunToolToEnd({"s", file}, "", RunNamedTool); }

TEST(SplitJoinTest, SplitNamesTheSetAfterTheSourceAndShowsThePrmName) {
  struct NameCase {
    const char* Directory;
    const char* OnDisk;
    const char* Argument;
    const char* Base;
  };
  const NameCase cases[] = {
      {"", "C:\\ROMS\\GAME.NES", "C:\\ROMS\\GAME.NES", "C:\\ROMS\\GAME"},
      {"roms", "roms/Dr. Mario (USA).nes", "ROMS/dr. mario (usa).NES", "roms/Dr. Mario (USA)"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    TempDir own;
    if (*c.Directory) fs::create_directories(c.Directory);
    WriteFileBytes(c.OnDisk, MakeInes({1, 1, 0, 0, true, "Named", 0}));

    RunSplitWith(c.Argument);

    const std::string base = c.Base;
    for (const char* extension : {".prm", ".prg", ".chr", ".nam"})
      EXPECT_TRUE(PathExists(base + extension)) << extension;
    ExpectFullPanel("Pasofami target     " + base + ".prm", "Splitting...");
    ExpectEndingOnRow21();
  }
}

}  // namespace

}  // namespace cartola
