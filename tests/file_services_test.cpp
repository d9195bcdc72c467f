// Byte files, text files and the pending error code over real files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "image/file_services.h"
#include "platform/file_access.h"
#include "support/failing_file_system.h"
#include "support/file_calls.h"
#include "support/name_case.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

// Runs byte-file and text-file calls on files in a temporary directory and checks what they leave
// on disk, in the file variable and in the single pending error code. A failing call records that
// code instead of returning it, and TakeFileError hands it over and clears it, so a test takes it
// wherever a failure is expected before going on. The fixture takes it before and after each test,
// so a code left by one test can't reach the next. New files go through CreateFile, writes, then
// PutFileInPlace or DiscardFile.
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
  // Starts at 99 so that the 0 expected below must have been stored by ReadBytes, even though no
  // file is open.
  int32_t moved = 99;
  ReadBytes(file, buffer, 16);
  ReadBytes(file, buffer, 16, &moved);
  EXPECT_EQ(moved, 0);
  WriteBytes(file, buffer, 16);
  SeekFile(file, 10);
  EXPECT_EQ(FileSizeOf(file), 0);
  TruncateFile(file);
  CloseFile(file);
  // Several calls above had no file to work on, yet one take empties the code: it is a single
  // slot, not a queue.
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
  // The same short read, 10 bytes of 16, but with no count to tell the caller about it, so the
  // pending code has to.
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
  // Position 8 lies beyond the end of the empty file; writing 4 bytes there gives a size of 8 + 4
  // = 12.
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
  // Works on a file already closed; other tests call it on one still open, and the name must be
  // replaced in both cases.
  PutFileInPlace(file);
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_EQ(ReadFileBytes("old.bin"), Bytes({1, 2, 3}));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"old.bin"});

  CreateFile(file, "OLD.BIN");  // found without regard to case
  // Where names differ by case, the file variable takes the spelling found on disk; keeping
  // "OLD.BIN" would put a second file beside the old one.
  EXPECT_EQ(file.Name, NamesDifferByCase() ? "old.bin" : "OLD.BIN");
  DiscardFile(file);
  EXPECT_EQ(ReadFileBytes("old.bin"), Bytes({1, 2, 3}));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"old.bin"});

  EraseFile("OLD.BIN");
  EXPECT_EQ(TakeFileError(), 0);
  EXPECT_FALSE(PathExists("old.bin"));
  EraseFile("old.bin");
  EXPECT_NE(TakeFileError(), 0);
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
  // The refused create left nothing to put in place, so this must not touch the locked file. The
  // next take covers both this call and the erase.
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

TEST_F(FileServices, DirectoriesAreNoFiles) {
  std::filesystem::create_directory("folder.nes");
  ExpectNoFileAt("folder.nes");
}

TEST_F(FileServices, TextLinesEndAtCrLfCrOrLfAndKeep255Characters) {
  const std::string longLine(300, 'x');
  WriteFileBytes("lines.txt", [&] {
    std::string s = "one\r\ntwo\rthree\n\nfive\r\r\n" + longLine + "\nlast";
    return Bytes(s.begin(), s.end());
  }());
  TextFile text;
  OpenTextFile(text, "lines.txt");
  // After "five" the first CR ends the line, and the CR LF behind it ends an empty one. Of the 300
  // x's, 255 are returned and the other 45 are dropped, not handed out as a further line. Reading
  // past "last" gives an empty string and no error.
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
  // The pending code was planted by the test, not caused by this file, so the file still replaces
  // its name, with just the text written before the code.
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
  // Lets one write through and fails those after it, so the first WriteBytes succeeds and the
  // second moves nothing.
  files.FailAfter(FileCall::Write, 1);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  WriteBytes(file, bytes, 4);
  EXPECT_FALSE(FileErrorPending());
  int32_t moved = 99;
  WriteBytes(file, bytes, 4, &moved);
  EXPECT_EQ(moved, 0);
  EXPECT_TRUE(FileErrorPending());
  files.FailAfter(FileCall::Write, -1);
  // The mark stays on the file after the fault is lifted, and it decides what PutFileInPlace does
  // next.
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
  // Create and write succeed here; the rename is the first call to fail, so the old byte 4 must
  // survive.
  PutFileInPlace(file);
  EXPECT_TRUE(file.Failed);
  EXPECT_NE(TakeFileError(), 0);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kept.bin"});
  EXPECT_EQ(ReadFileBytes("kept.bin"), Bytes({4}));
}

TEST(ProgramPath, IsTheRealPathOfTheRunningProgram) {
  std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::u8path(path).is_absolute());
  EXPECT_NE(path.find("file_services_test"), std::string::npos);
}

}  // namespace

}  // namespace cartola
