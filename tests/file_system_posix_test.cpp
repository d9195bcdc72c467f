// The file system where POSIX has what Windows has not: FIFOs, links, its
// own codes for a name below a file and a name too long, a range copy inside
// the system (Windows copies through the caller's buffer), and a handle's
// identity after its file was renamed (Wine then reports no volume).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

#include "platform/file_access.h"
#include "support/file_calls.h"
#include "support/test_files.h"

namespace cartola {

namespace {

TEST(FileSystem, AFifoIsRefusedAndADanglingLinkReplaced) {
  TempDir dir;
  mkfifo("pipe.nes", 0644);
  ASSERT_EQ(0, symlink("elsewhere.nes", "dangling.nes"));
  EXPECT_EQ(OpenForWriting("pipe.nes"), NotARegularFile);
  EXPECT_EQ(CreateByReplacing("pipe.nes"), NotARegularFile);
  EXPECT_EQ(CreateByReplacing("dangling.nes"), FileOk);
  EXPECT_EQ(EraseFileByName("pipe.nes"), NotARegularFile);
}

TEST(FileSystem, ANameBelowAFileOrTooLongHasItsOwnCode) {
  TempDir dir;
  WriteFileBytes("plain.nes", {1});
  EXPECT_EQ(OpenForWriting("plain.nes/x.nes"), NotADirectory);
  EXPECT_EQ(OpenForWriting(std::string(5000, 'n')), BadName);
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

}  // namespace

}  // namespace cartola
