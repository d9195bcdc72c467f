// The file system's own failure codes, as the file access meets them on a
// real disk, and the double that fails calls on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

#include "platform/file_access.h"
#include "support/failing_file_system.h"
#include "support/test_files.h"

namespace cartola {

namespace {

FileError OpenForWriting(const std::string& name) {
  FileHandle handle;
  FileError error = OpenExistingFile(name, FileAccess::ReadWrite, handle);
  if (IsOpen(handle)) FileSystemInUse().Close(handle);
  return error;
}

// A new file beside `name`, and `name` replaced by it.
FileError Create(const std::string& name) {
  FileError error = CheckReplaceable(ResolveFileName(name));
  if (error != FileOk) return error;
  FileHandle handle;
  FileStatus status;
  std::string temporary;
  if ((error = CreateTemporaryFile(name, temporary, handle, status)) != FileOk) return error;
  FileSystemInUse().Close(handle);
  return ReplaceWithFile(temporary, ResolveFileName(name));
}

TEST(FileSystem, EachRefusalHasItsOwnCode) {
  TempDir dir;
  WriteFileBytes("plain.nes", {1});
  WriteFileBytes("locked.nes", {1});
  MakeReadOnly("locked.nes");
  mkdir("folder.nes", 0755);
  mkfifo("pipe.nes", 0644);
  symlink("elsewhere.nes", "dangling.nes");
  struct Case {
    const char* Name;
    FileError Got;
    FileError Expected;
  };
  const Case cases[] = {
      {"open a file", OpenForWriting("PLAIN.NES"), FileOk},
      {"open a missing file", OpenForWriting("missing.nes"), FileNotFound},
      {"open below a file", OpenForWriting("plain.nes/x.nes"), NotADirectory},
      {"open a directory", OpenForWriting("folder.nes"), IsADirectory},
      {"open a FIFO", OpenForWriting("pipe.nes"), NotARegularFile},
      {"open a read-only file for writing", OpenForWriting("locked.nes"), AccessDenied},
      {"open a name too long", OpenForWriting(std::string(5000, 'n')), BadName},
      {"create over a read-only file", Create("locked.nes"), AccessDenied},
      {"create over a directory", Create("folder.nes"), IsADirectory},
      {"create over a FIFO", Create("pipe.nes"), NotARegularFile},
      {"create over a dangling link", Create("dangling.nes"), FileOk},
      {"create in a missing directory", Create("nodir/new.nes"), FileNotFound},
      {"erase a directory", EraseFileByName("folder.nes"), IsADirectory},
      {"erase a FIFO", EraseFileByName("pipe.nes"), NotARegularFile},
      {"erase a read-only file", EraseFileByName("locked.nes"), AccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.Name;
}

TEST(FileSystem, HandlesReadWriteAtOffsetsAndTellTheirIdentity) {
  TempDir dir;
  FileSystem& files = FileSystemInUse();
  FileHandle handle;
  FileStatus created;
  std::string temporary;
  ASSERT_EQ(CreateTemporaryFile("data.bin", temporary, handle, created), FileOk);
  EXPECT_EQ(temporary[0], '.');
  EXPECT_EQ(files.CreateNew(temporary, handle, created), AlreadyExists);
  ASSERT_EQ(ReplaceWithFile(temporary, "data.bin"), FileOk);
  int64_t moved = 0;
  EXPECT_EQ(files.Write(handle, "abcdef", 6, 4, moved), FileOk);
  EXPECT_EQ(moved, 6);
  char buffer[16] = {};
  EXPECT_EQ(files.Read(handle, buffer, 16, 3, moved), FileOk);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(moved)), std::string("\0abcdef", 7));
  EXPECT_EQ(files.Read(handle, buffer, 1, -1, moved), InvalidArgument);
  FileStatus open;
  ASSERT_EQ(files.StatHandle(handle, open), FileOk);
  EXPECT_EQ(open.Size, 10);
  EXPECT_EQ(files.Close(handle), FileOk);

  FileStatus named;
  ASSERT_EQ(files.Stat("data.bin", Links::Follow, named), FileOk);
  EXPECT_EQ(named.Kind, FileKind::Regular);
  EXPECT_EQ(std::make_tuple(named.Device, named.Inode, named.Size, named.ModifiedSeconds, named.ModifiedNanoseconds),
            std::make_tuple(open.Device, open.Inode, open.Size, open.ModifiedSeconds, open.ModifiedNanoseconds));
  EXPECT_EQ(files.Rename("data.bin", "moved.bin"), FileOk);
  EXPECT_EQ(ReadFileBytes("moved.bin"), Bytes({0, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f'}));
  EXPECT_FALSE(PathExists("data.bin"));
}

TEST(FileSystem, CopiesARangeBetweenFilesInsideTheSystem) {
  TempDir dir;
  const Bytes source = PatternBytes(40000, 3);
  WriteFileBytes("source.bin", source);
  FileSystem& files = FileSystemInUse();
  FileHandle from, to;
  FileStatus status;
  ASSERT_EQ(OpenExistingFile("source.bin", FileAccess::ReadOnly, from), FileOk);
  ASSERT_EQ(files.CreateNew("target.bin", to, status), FileOk);
  int64_t moved = 0;
  // Beyond the source's end the copy comes back short, as a read does.
  EXPECT_EQ(files.CopyRange(from, 7, to, 512, 50000, moved), FileOk);
  EXPECT_EQ(moved, 40000 - 7);
  EXPECT_EQ(files.CopyRange(from, 40000, to, 0, 10, moved), FileOk);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(files.CopyRange(from, -1, to, 0, 10, moved), InvalidArgument);
  files.Close(from);
  files.Close(to);
  Bytes expected(512, 0);
  expected.insert(expected.end(), source.begin() + 7, source.end());
  EXPECT_EQ(ReadFileBytes("target.bin"), expected);
}

TEST(FailingFileSystem, FailsTheChosenCallAfterTheGivenCountWhileItLives) {
  TempDir dir;
  FileSystem& system = FileSystemInUse();
  {
    FailingFileSystem files;
    EXPECT_EQ(&FileSystemInUse(), &files);
    files.FailAfter(FileCall::Create, 1, IoError);
    EXPECT_EQ(Create("first.bin"), FileOk);
    EXPECT_EQ(Create("second.bin"), IoError);
    EXPECT_EQ(Create("third.bin"), IoError);
    EXPECT_FALSE(PathExists("second.bin"));
    EXPECT_EQ(files.Calls(FileCall::Create), 3);
    EXPECT_EQ(EraseFileByName("first.bin"), FileOk);  // other calls go through
    files.FailAfter(FileCall::Create, -1);
    EXPECT_EQ(Create("fourth.bin"), FileOk);
  }
  EXPECT_EQ(&FileSystemInUse(), &system);
}

}  // namespace

}  // namespace cartola
