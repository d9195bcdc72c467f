// Byte files over what only POSIX has: permission bits and a umask, FIFOs,
// symbolic links and names that differ only by case.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "image/file_services.h"
#include "platform/file_access.h"
#include "support/file_calls.h"
#include "support/test_files.h"

namespace cartola {

namespace {

struct FileServices : ::testing::Test {
  TempDir Dir;
  void SetUp() override { TakeFileError(); }
  void TearDown() override { TakeFileError(); }
};

// The new file has the permission bits of a plain create, whatever the file
// it replaces had; with a umask that leaves no write bit it is still written.
TEST_F(FileServices, NewFilesGetThePermissionsOfAPlainCreate) {
  WriteFileBytes("old.bin", {9});
  chmod("old.bin", 0600);
  for (mode_t mask : {022, 0277}) {
    const mode_t previous = umask(mask);
    ByteFile file;
    CreateFile(file, "old.bin");
    const uint8_t bytes[2] = {1, 2};
    WriteBytes(file, bytes, 2);
    PutFileInPlace(file);
    umask(previous);
    EXPECT_EQ(TakeFileError(), 0);
    struct stat st;
    ASSERT_EQ(stat("old.bin", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(ReadFileBytes("old.bin"), Bytes({1, 2}));
    chmod("old.bin", 0600);
  }
}

TEST_F(FileServices, FifosAreNoFilesAndNothingBlocks) {
  mkfifo("pipe.nes", 0644);
  ExpectNoFileAt("pipe.nes");
}

// A symbolic link at a new file's name is replaced by the file, never written
// through, whether it points at a file or nowhere.
TEST_F(FileServices, ALinkAtTheNameIsReplacedNotFollowed) {
  WriteFileBytes("kept.txt", {5});
  ASSERT_EQ(0, symlink("kept.txt", "list.txt"));
  ASSERT_EQ(0, symlink("elsewhere.txt", "dangling.txt"));
  for (const char* name : {"list.txt", "dangling.txt"}) {
    ByteFile created;
    CreateFile(created, name);
    const uint8_t bytes[1] = {7};
    WriteBytes(created, bytes, 1);
    PutFileInPlace(created);
    EXPECT_EQ(TakeFileError(), 0);
    struct stat st;
    ASSERT_EQ(lstat(name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ReadFileBytes(name), Bytes({7}));
  }
  EXPECT_EQ(ReadFileBytes("kept.txt"), Bytes({5}));
  EXPECT_FALSE(PathExists("elsewhere.txt"));
}

TEST_F(FileServices, NamesAreFoundWithoutRegardToCase) {
  mkdir("Roms", 0755);
  WriteFileBytes("Roms/Game.Nes", {7});
  WriteFileBytes("Roms/b.nes", {1});
  WriteFileBytes("Roms/B.NES", {2});
  WriteFileBytes("Roms/C.nes", {3});
  WriteFileBytes("Roms/c.NES", {4});
  EXPECT_EQ(ResolveFileName("roms/game.nes"), "Roms/Game.Nes");
  EXPECT_EQ(ResolveFileName("ROMS/b.nes"), "Roms/b.nes");  // the exact name wins
  EXPECT_EQ(ResolveFileName("roms/c.nes"), "Roms/C.nes");  // else the first in byte order
  EXPECT_EQ(ResolveFileName("roms/new.nes"), "Roms/new.nes");
  EXPECT_EQ(ResolveFileName("none/x.nes"), "none/x.nes");
  EXPECT_EQ(ResolveFileName(Dir.Path + "/ROMS/GAME.NES"), Dir.Path + "/Roms/Game.Nes");

  // Creating replaces the file that matches; a new name is used as given.
  ByteFile file;
  CreateFile(file, "roms/game.nes");
  PutFileInPlace(file);
  CreateFile(file, "roms/fresh.ffe");
  PutFileInPlace(file);
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_TRUE(ReadFileBytes("Roms/Game.Nes").empty());
  EXPECT_FALSE(PathExists("Roms/game.nes"));
  EXPECT_TRUE(PathExists("Roms/fresh.ffe"));
}

// A write that a file size limit cuts short (as a full disk does) leaves the
// file as it was: its length and the bytes the write covered. One within the
// limit goes through.
TEST_F(FileServices, AWriteCutShortIsPutBack) {
  const Bytes original = PatternBytes(1000, 3);
  const Bytes title(128, 0x54);
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = before;
  limit.rlim_cur = 1008;
  for (int64_t offset : {1000, 960}) {
    SCOPED_TRACE(offset);
    WriteFileBytes("game.nes", original);
    ByteFile file;
    OpenFile(file, "game.nes", FileAccess::ReadWrite);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = WriteOrPutBack(file, offset, title.data(), 128);
    setrlimit(RLIMIT_FSIZE, &before);
    CloseFile(file);
    EXPECT_FALSE(written);
    EXPECT_NE(TakeFileError(), 0);
    EXPECT_EQ(ReadFileBytes("game.nes"), original);
  }
  std::signal(SIGXFSZ, previousHandler);
  ByteFile file;
  OpenFile(file, "game.nes", FileAccess::ReadWrite);
  EXPECT_TRUE(WriteOrPutBack(file, 872, title.data(), 128));
  CloseFile(file);
  EXPECT_EQ(TakeFileError(), 0);
  Bytes expected = original;
  std::copy(title.begin(), title.end(), expected.begin() + 872);
  EXPECT_EQ(ReadFileBytes("game.nes"), expected);
}

}  // namespace

}  // namespace cartola
