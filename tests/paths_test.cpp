// Path parts, FileExists and LowerChar.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/file_services.h"
#include "image/paths.h"
#include "support/test_files.h"

namespace cartola {

namespace {

struct PathCase {
  const char* Path;
  const char* Dir;
  const char* Name;
  const char* Ext;
};

const PathCase PathCases[] = {
#ifdef _WIN32
    {"C:\\GAMES\\HERO.NES", "C:\\GAMES\\", "HERO", ".NES"},
    {"A:HERO", "A:", "HERO", ""},
    {"my.dir\\hero", "my.dir\\", "hero", ""},
#else
    // Only "/" ends a directory here, as for the file system: a backslash
    // and a colon are characters of a name.
    {"C:\\GAMES\\HERO.NES", "", "C:\\GAMES\\HERO", ".NES"},
    {"A:HERO", "", "A:HERO", ""},
    {"my.dir\\hero", "", "my", ".dir\\hero"},
#endif
    {"hero.old.nes", "", "hero.old", ".nes"},
    {"averylongname.nes", "", "averylongname", ".nes"},
    {".nes", "", "", ".nes"},
    {"roms/Dr. Mario (USA).nes", "roms/", "Dr. Mario (USA)", ".nes"},
    {"./a.b/c", "./a.b/", "c", ""},
    {"/x/y.z.nes", "/x/", "y.z", ".nes"},
    {"hero.", "", "hero", "."},
    {"dir/", "dir/", "", ""},
    {"", "", "", ""},
};

TEST(PathParts, SplitsDirectoryBaseNameAndLastDotExtension) {
  for (const PathCase& c : PathCases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(PathDir(c.Path), c.Dir);
    EXPECT_EQ(PathName(c.Path), c.Name);
    EXPECT_EQ(PathExt(c.Path), c.Ext);
    EXPECT_EQ(PathDir(c.Path) + PathName(c.Path) + PathExt(c.Path), c.Path);
  }
}

TEST(PathParts, LongNamesAreNeverCut) {
  std::string longName = std::string(300, 'x') + ".nes";
  EXPECT_EQ(PathName(longName), std::string(300, 'x'));
  // Two images that differ after the first dot keep different derived names.
  EXPECT_NE(PathName("Dr. Mario (USA).nes"), PathName("Dr. Chaos (USA).nes"));
}

TEST(LowerChar, ChangesOnlyAToZ) {
  EXPECT_EQ(LowerChar('A'), 'a');
  EXPECT_EQ(LowerChar('Z'), 'z');
  for (char ch : std::string("az09@[`{.:\\/")) EXPECT_EQ(LowerChar(ch), ch);
  EXPECT_EQ(LowerChar('\x8e'), '\x8e');  // a letter outside A to Z stays
}

TEST(FileExists, OpensForReadingOnlyAndLeavesNoCodePending) {
  TempDir dir;
  WriteFileBytes("plain.nes", {1, 2, 3});
  WriteFileBytes("locked.nes", {1, 2, 3});
  MakeReadOnly("locked.nes");
  std::filesystem::create_directory("folder.nes");

  RecordFileError(5);  // a code pending before the call is taken as well
  EXPECT_TRUE(FileExists("plain.nes"));
  EXPECT_FALSE(FileErrorPending());
  EXPECT_TRUE(FileExists("locked.nes"));
  EXPECT_TRUE(FileExists("PLAIN.NES"));
  EXPECT_FALSE(FileExists("folder.nes"));
  EXPECT_FALSE(FileExists("missing.nes"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileErrorPending());

  // Looking changes nothing for the other opens: writing still needs a write bit.
  ByteFile file;
  OpenFile(file, "locked.nes", FileAccess::ReadWrite);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_NE(TakeFileError(), 0);
}

}  // namespace

}  // namespace cartola
