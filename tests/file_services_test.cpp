// Byte files, text files and the pending error code over real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "image/file_services.h"
#include "platform/file_access.h"
#include "support/failing_file_system.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

struct FileServices : ::testing::Test {
  TempDir Dir;
  void SetUp() override { TakeFileError(); }
  void TearDown() override { TakeFileError(); }
};

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(FileServices, FailedOpenThenEveryOperationDoesNothingAndOneCodeIsTaken) {
  ByteFile file;
  OpenFile(file, "missing.nes");
  EXPECT_FALSE(IsOpen(file));
  uint8_t buffer[16] = {};
  int32_t moved = 99;
  ReadBytes(file, buffer, 16);
  ReadBytes(file, buffer, 16, &moved);
  EXPECT_EQ(moved, 0);
  WriteBytes(file, buffer, 16);
  SeekFile(file, 10);
  EXPECT_EQ(FileSizeOf(file), 0);
  TruncateFile(file);
  CloseFile(file);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_FALSE(PathExists("missing.nes"));
}

TEST_F(FileServices, ShortReadRecordsAFailureOnlyWhenTheCountIsNotAsked) {
  WriteFileBytes("ten.bin", PatternBytes(10, 1));
  ByteFile file;
  OpenFile(file, "ten.bin");
  uint8_t buffer[16];
  int32_t moved = 0;
  ReadBytes(file, buffer, 16, &moved);
  EXPECT_EQ(moved, 10);
  EXPECT_FALSE(FileErrorPending());
  SeekFile(file, 0);
  ReadBytes(file, buffer, 16);
  EXPECT_TRUE(FileErrorPending());
  // Operations still run while a code is pending.
  SeekFile(file, 2);
  ReadBytes(file, buffer, 4, &moved);
  EXPECT_EQ(moved, 4);
  EXPECT_EQ(buffer[0], PatternBytes(10, 1)[2]);
  CloseFile(file);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(TakeFileError(), 0);
}

TEST_F(FileServices, WritePastTheEndLengthensAndTruncateCutsAtThePosition) {
  ByteFile file;
  CreateFile(file, "new.bin");
  const uint8_t bytes[4] = {1, 2, 3, 4};
  SeekFile(file, 8);
  WriteBytes(file, bytes, 4);
  EXPECT_EQ(FileSizeOf(file), 12);
  SeekFile(file, 5);
  TruncateFile(file);
  EXPECT_EQ(FileSizeOf(file), 5);
  CloseFile(file);
  EXPECT_EQ(TakeFileError(), 0);
  CloseFile(file);  // closing twice records a failure
  EXPECT_NE(TakeFileError(), 0);
}

// A new file is written under a hidden temporary name; the old file keeps
// its bytes until the new one is put in place whole.
TEST_F(FileServices, CreateReplacesTheFileOnlyWhenPutInPlaceAndEraseRemovesIt) {
  WriteFileBytes("old.bin", PatternBytes(100, 3));
  ByteFile file;
  CreateFile(file, "old.bin");
  EXPECT_EQ(FileSizeOf(file), 0);
  const uint8_t bytes[3] = {1, 2, 3};
  WriteBytes(file, bytes, 3);
  CloseFile(file);
  EXPECT_EQ(ReadFileBytes("old.bin"), PatternBytes(100, 3));
  EXPECT_EQ(DirectoryEntries().size(), 2u);  // old.bin and the hidden new file
  PutFileInPlace(file);
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_EQ(ReadFileBytes("old.bin"), Bytes({1, 2, 3}));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"old.bin"});

  CreateFile(file, "OLD.BIN");  // found without regard to case
  EXPECT_EQ(file.Name, "old.bin");
  DiscardFile(file);
  EXPECT_EQ(ReadFileBytes("old.bin"), Bytes({1, 2, 3}));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"old.bin"});

  EraseFile("OLD.BIN");
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_FALSE(PathExists("old.bin"));
  EraseFile("old.bin");
  EXPECT_NE(TakeFileError(), 0);
}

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

TEST_F(FileServices, ReadOnlyFilesOpenForReadingAndAreNeverReplaced) {
  WriteFileBytes("locked.nes", PatternBytes(20, 5));
  MakeReadOnly("locked.nes");
  ByteFile file;
  OpenFile(file, "locked.nes", FileAccess::ReadWrite);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_NE(TakeFileError(), 0);
  CreateFile(file, "locked.nes");
  EXPECT_FALSE(IsOpen(file));
  EXPECT_NE(TakeFileError(), 0);
  PutFileInPlace(file);
  EraseFile("locked.nes");
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(ReadFileBytes("locked.nes"), PatternBytes(20, 5));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"locked.nes"});

  OpenFile(file, "LOCKED.NES");
  EXPECT_TRUE(IsOpen(file));
  EXPECT_EQ(file.Name, "locked.nes");
  EXPECT_EQ(FileSizeOf(file), 20);
  CloseFile(file);
  EXPECT_EQ(TakeFileError(), 0);
}

TEST_F(FileServices, DirectoriesAndFifosAreNoFilesAndNothingBlocks) {
  mkdir("folder.nes", 0755);
  mkfifo("pipe.nes", 0644);
  for (const char* name : {"folder.nes", "pipe.nes"}) {
    SCOPED_TRACE(name);
    for (FileAccess access : {FileAccess::ReadWrite, FileAccess::ReadOnly}) {
      ByteFile file;
      OpenFile(file, name, access);
      EXPECT_FALSE(IsOpen(file));
      EXPECT_NE(TakeFileError(), 0);
    }
    ByteFile created;
    CreateFile(created, name);
    EXPECT_FALSE(IsOpen(created));
    EXPECT_NE(TakeFileError(), 0);
    TextFile text;
    OpenTextFile(text, name);
    EXPECT_NE(TakeFileError(), 0);
    EraseFile(name);
    EXPECT_NE(TakeFileError(), 0);
    EXPECT_TRUE(PathExists(name));
  }
}

// A symbolic link at a new file's name is replaced by the file, never written
// through, whether it points at a file or nowhere.
TEST_F(FileServices, ALinkAtTheNameIsReplacedNotFollowed) {
  WriteFileBytes("kept.txt", {5});
  symlink("kept.txt", "list.txt");
  symlink("elsewhere.txt", "dangling.txt");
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
  EXPECT_EQ(ResolveFileName("ROMS/b.nes"), "Roms/b.nes");   // the exact name wins
  EXPECT_EQ(ResolveFileName("roms/c.nes"), "Roms/C.nes");   // else the first in byte order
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

TEST_F(FileServices, TextLinesEndAtCrLfCrOrLfAndKeep255Characters) {
  const std::string longLine(300, 'x');
  WriteFileBytes("lines.txt", [&] {
    std::string s = "one\r\ntwo\rthree\n\nfive\r\r\n" + longLine + "\nlast";
    return Bytes(s.begin(), s.end());
  }());
  TextFile text;
  OpenTextFile(text, "lines.txt");
  const std::string expected[] = {"one", "two", "three", "", "five", "", longLine.substr(0, 255), "last", ""};
  for (const std::string& line : expected) EXPECT_EQ(ReadTextLine(text), line);
  CloseTextFile(text);
  EXPECT_EQ(TakeFileError(), 0);
}

TEST_F(FileServices, TextOutputIsSkippedWhileACodeIsPendingButByteWritesRun) {
  TextFile text;
  CreateTextFile(text, "out.txt");
  WriteTextLine(text, "first");
  WriteTextFile(text, "ab");
  WriteTextByte(text, 0x1A);
  RecordFileError(1);
  WriteTextLine(text, "skipped");
  WriteTextByte(text, 0x1A);
  CloseTextFile(text);
  PutFileInPlace(text.File);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(AsText(ReadFileBytes("out.txt")), "first\r\nab\x1a");

  ByteFile file;
  CreateFile(file, "bytes.bin");
  RecordFileError(1);
  const uint8_t bytes[3] = {9, 8, 7};
  WriteBytes(file, bytes, 3);
  PutFileInPlace(file);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(ReadFileBytes("bytes.bin"), Bytes({9, 8, 7}));
}

TEST_F(FileServices, InjectedWriteAndCreateFaultsAreRecorded) {
  FailingFileSystem files;
  ByteFile file;
  CreateFile(file, "full.bin");
  files.FailAfter(FileCall::Write, 1);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  WriteBytes(file, bytes, 4);
  EXPECT_FALSE(FileErrorPending());
  int32_t moved = 99;
  WriteBytes(file, bytes, 4, &moved);
  EXPECT_EQ(moved, 0);
  EXPECT_TRUE(FileErrorPending());
  files.FailAfter(FileCall::Write, -1);
  EXPECT_TRUE(file.Failed);
  PutFileInPlace(file);  // a file that failed is removed instead
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_TRUE(DirectoryEntries().empty());

  files.FailAfter(FileCall::Create, 0);
  CreateFile(file, "never.bin");
  EXPECT_FALSE(IsOpen(file));
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_TRUE(DirectoryEntries().empty());

  // A rename that fails leaves the old file and removes the new one.
  files.FailAfter(FileCall::Create, -1);
  WriteFileBytes("kept.bin", {4});
  files.FailAfter(FileCall::Rename, 0);
  CreateFile(file, "kept.bin");
  WriteBytes(file, bytes, 4);
  PutFileInPlace(file);
  EXPECT_TRUE(file.Failed);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kept.bin"});
  EXPECT_EQ(ReadFileBytes("kept.bin"), Bytes({4}));
}

TEST(ProgramPath, IsTheRealPathOfTheRunningProgram) {
  std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("file_services_test"), std::string::npos);
}

}  // namespace

}  // namespace cartola
