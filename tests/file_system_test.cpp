// The file system's own failure codes, as the file access meets them on a
// real disk, and the double that fails calls on purpose.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_access.h"
#include "support/failing_file_system.h"
#include "support/file_calls.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Compares the code each refused operation returns with the one expected for its cause, using real
// files, then checks the double that makes chosen calls fail. The double stands in for the file
// system in use while it lives, so calls made through the file access layer meet its faults
// without being told of it.
TEST(FileSystem, EachRefusalHasItsOwnCode) {
  TempDir dir;
  WriteFileBytes("plain.nes", {1});
  WriteFileBytes("locked.nes", {1});
  MakeReadOnly("locked.nes");
  std::filesystem::create_directory("folder.nes");
  struct Case {
    const char* Name;
    FileError Got;
    FileError Expected;
  };
  // The calls run while the array is built, from top to bottom; the loop afterwards only compares
  // their results.
  const Case cases[] = {
      {"open a file", OpenForWriting("PLAIN.NES"), FileOk},
      {"open a missing file", OpenForWriting("missing.nes"), FileNotFound},
      {"open a directory", OpenForWriting("folder.nes"), IsADirectory},
      {"open a read-only file for writing", OpenForWriting("locked.nes"), AccessDenied},
      {"create over a read-only file", CreateByReplacing("locked.nes"), AccessDenied},
      {"create over a directory", CreateByReplacing("folder.nes"), IsADirectory},
      {"create in a missing directory", CreateByReplacing("nodir/new.nes"), FileNotFound},
      {"erase a directory", EraseFileByName("folder.nes"), IsADirectory},
      {"erase a read-only file", EraseFileByName("locked.nes"), AccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.Name;
}

TEST(FailingFileSystem, FailsTheChosenCallAfterTheGivenCountWhileItLives) {
  TempDir dir;
  FileSystem& system = FileSystemInUse();
  {
    FailingFileSystem files;
    EXPECT_EQ(&FileSystemInUse(), &files);
    // One create passes and those after it give IoError, until a count of -1 lifts the fault.
    files.FailAfter(FileCall::Create, 1, IoError);
    EXPECT_EQ(CreateByReplacing("first.bin"), FileOk);
    EXPECT_EQ(CreateByReplacing("second.bin"), IoError);
    EXPECT_EQ(CreateByReplacing("third.bin"), IoError);
    EXPECT_FALSE(PathExists("second.bin"));
    // Failed calls are counted too: one that passed and two that didn't.
    EXPECT_EQ(files.Calls(FileCall::Create), 3);
    EXPECT_EQ(EraseFileByName("first.bin"), FileOk);  // other calls go through
    files.FailAfter(FileCall::Create, -1);
    EXPECT_EQ(CreateByReplacing("fourth.bin"), FileOk);
  }
  // Leaving the block destroyed the double, which puts the former file system back.
  EXPECT_EQ(&FileSystemInUse(), &system);
}

}  // namespace

}  // namespace cartola
