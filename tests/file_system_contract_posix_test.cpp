// The seam's promises, checked against the POSIX file system in a temporary
// directory and against the memory file system, so the two stay alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <type_traits>

#include "platform/file_system.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"

using namespace cartola;

namespace {

// Offers the same three members as MemoryDisk: Dir, Files and KeepsPermissions. The fixture uses a
// disk through these names alone, so another file system joins the contract by providing them and
// being added to Disks.
struct SystemDisk {
  TempDir Dir;
  FileSystem& Files = SystemFileSystem();
  bool KeepsPermissions() const { return geteuid() != 0; }  // the superuser passes every check
};

// Files is bound to a member of Dir, so Dir has to be declared first: members are initialised in
// the order of their declaration.
struct MemoryDisk {
  MemoryDir Dir;
  FileSystem& Files = Dir.Files;
  bool KeepsPermissions() const { return true; }
};

// Test bodies reach these members through `this->`, because the base class depends on the template
// parameter. `files` refers into `disk` and so must stay declared after it. GoogleTest builds a
// new fixture for each test, which gives every test a disk of its own.
template <typename Disk>
class FileSystemContract : public ::testing::Test {
 protected:
  Disk disk;
  FileSystem& files = disk.Files;

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed open
  // therefore still returns the handle, and the test goes on with it. Closing the handle is left
  // to the caller.
  FileHandle OpenAs(const std::string& path, FileAccess access) {
    FileHandle handle;
    FileStatus status;
    EXPECT_EQ(files.Open(path, access, handle, status), FileOk) << path;
    return handle;
  }

  // Takes the size from the handle itself and reads from offset 0, so the result does not depend
  // on earlier reads or writes, nor on the name the file has by now. The handle stays open.
  std::string ReadAll(FileHandle handle) {
    FileStatus status;
    EXPECT_EQ(files.StatHandle(handle, status), FileOk);
    std::string bytes(static_cast<size_t>(status.Size), '\0');
    // Starting at -1 shows up a Read that reports success without setting the count, even for an
    // empty file, where 0 is expected.
    int64_t moved = -1;
    EXPECT_EQ(files.Read(handle, bytes.data(), status.Size, 0, moved), FileOk);
    EXPECT_EQ(moved, status.Size);
    return bytes;
  }

  // Opens a handle of its own by name, so it can be set against ReadAll on an older handle once
  // that name has come to mean another file.
  std::string Contents(const std::string& path) {
    const FileHandle handle = OpenAs(path, FileAccess::ReadOnly);
    const std::string bytes = ReadAll(handle);
    files.Close(handle);
    return bytes;
  }

  FileStatus StatusOf(const std::string& path) {
    FileStatus status;
    EXPECT_EQ(files.Stat(path, Links::DoNotFollow, status), FileOk) << path;
    return status;
  }
};

using Disks = ::testing::Types<SystemDisk, MemoryDisk>;
// GoogleTest calls GetName for each type in the list and puts the result into the suite's name, so
// a failure reads FileSystemContract/Posix or FileSystemContract/Memory instead of a bare index.
class DiskNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same<T, SystemDisk>() ? "Posix" : "Memory";
  }
};
TYPED_TEST_SUITE(FileSystemContract, Disks, DiskNames);

// Both fields are needed, since an inode number is unique only within its device. Size and times
// are left out, so a status taken before a write or a rename still matches.
bool SameFile(const FileStatus& a, const FileStatus& b) { return a.Device == b.Device && a.Inode == b.Inode; }

TYPED_TEST(FileSystemContract, FailuresOfNamesComeAsTheProgramsCodes) {
  WriteFileBytes("file.nes", {1, 2, 3});
  MakeDirectory("folder");
  // A missing folder on the way gives the same code as a missing file, while a plain file used as
  // a folder gives NotADirectory. The trailing slash in "file.nes/" is enough for that, as it asks
  // for a folder. An empty path is not found; it does not mean the current folder.
  const struct {
    const char* Path;
    FileAccess Access;
    FileError Error;
  } cases[] = {
      {"missing.nes", FileAccess::ReadOnly, FileNotFound},     {"missing/x.nes", FileAccess::ReadOnly, FileNotFound},
      {"file.nes/x.nes", FileAccess::ReadOnly, NotADirectory}, {"file.nes/", FileAccess::ReadOnly, NotADirectory},
      {"folder", FileAccess::ReadWrite, IsADirectory},         {"", FileAccess::ReadOnly, FileNotFound},
      {"folder/../file.nes", FileAccess::ReadWrite, FileOk},   {"./file.nes", FileAccess::ReadOnly, FileOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    FileHandle handle;
    FileStatus status;
    EXPECT_EQ(this->files.Open(c.Path, c.Access, handle, status), c.Error);
    if (c.Error == FileOk) {
      EXPECT_EQ(status.Kind, FileKind::Regular);
      EXPECT_EQ(status.Size, 3);
      EXPECT_EQ(this->files.Close(handle), FileOk);
    }
  }
  FileHandle handle;
  FileStatus status;
  // A single name of 300 characters is beyond the 255 bytes that common POSIX file systems allow,
  // so the name itself is refused before it can count as missing.
  EXPECT_EQ(this->files.Open(std::string(300, 'n'), FileAccess::ReadOnly, handle, status), BadName);
  EXPECT_EQ(this->files.Stat("missing.nes", Links::Follow, status), FileNotFound);
  EXPECT_EQ(this->files.Stat("file.nes/x", Links::Follow, status), NotADirectory);
  EXPECT_EQ(this->files.CheckReadable("file.nes"), FileOk);
  EXPECT_EQ(this->files.CheckReadable("folder"), IsADirectory);
  EXPECT_EQ(this->files.CheckReadable("missing.nes"), FileNotFound);
  EXPECT_EQ(this->files.Erase("missing.nes"), FileNotFound);
  // The folder is empty here, so the refusal comes from its being a folder and not from anything
  // inside it.
  EXPECT_EQ(this->files.Erase("folder"), IsADirectory);
  EXPECT_EQ(this->files.Erase("file.nes"), FileOk);
  EXPECT_FALSE(PathExists("file.nes"));
}

TYPED_TEST(FileSystemContract, AFolderOpensForReadingOnlyAndReadsNothing) {
  MakeDirectory("folder");
  FileHandle handle;
  FileStatus status;
  // Opening succeeds, so a caller that wants a file has to look at status.Kind. The refusal comes
  // with the first Read, or at once when ReadWrite is asked for.
  ASSERT_EQ(this->files.Open("folder", FileAccess::ReadOnly, handle, status), FileOk);
  EXPECT_EQ(status.Kind, FileKind::Directory);
  char byte;
  int64_t moved = -1;
  EXPECT_EQ(this->files.Read(handle, &byte, 1, 0, moved), IsADirectory);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(this->files.Close(handle), FileOk);
}

TYPED_TEST(FileSystemContract, CreateNewTakesOnlyAFreeName) {
  WriteFileBytes("taken.nes", {7});
  MakeDirectory("folder");
  FileHandle handle;
  FileStatus status;
  // A folder takes up a name just as a file does.
  for (const char* name : {"taken.nes", "folder"})
    EXPECT_EQ(this->files.CreateNew(name, handle, status), AlreadyExists);
  EXPECT_EQ(this->files.CreateNew("missing/new.nes", handle, status), FileNotFound);
  // The refused call must not have emptied the file on its way, as a create that truncates would.
  EXPECT_EQ(ReadFileBytes("taken.nes"), Bytes{7});
  ASSERT_EQ(this->files.CreateNew("folder/new.nes", handle, status), FileOk);
  EXPECT_EQ(status.Kind, FileKind::Regular);
  EXPECT_EQ(status.Size, 0);
  EXPECT_TRUE(status.Writable);
  // A second variable keeps the refused call away from `handle`, which is still needed for the
  // write below.
  FileHandle again;
  EXPECT_EQ(this->files.CreateNew("folder/new.nes", again, status), AlreadyExists);
  int64_t moved = 0;
  EXPECT_EQ(this->files.Write(handle, "abc", 3, 0, moved), FileOk);
  EXPECT_EQ(this->files.Close(handle), FileOk);
  EXPECT_EQ(this->Contents("folder/new.nes"), "abc");
}

TYPED_TEST(FileSystemContract, ReadsAndWritesGoWhereTheOffsetSays) {
  WriteFileBytes("data.bin", {'a', 'b', 'c', 'd'});
  const FileHandle handle = this->OpenAs("data.bin", FileAccess::ReadWrite);
  int64_t moved = -1;
  EXPECT_EQ(this->files.Write(handle, "XY", 2, 6, moved), FileOk);  // past the end: a gap of zeros
  EXPECT_EQ(moved, 2);
  // Four old bytes, two zeros for offsets 4 and 5, then XY at 6 make 8 bytes. The length is passed
  // because the string would otherwise end at its first zero.
  EXPECT_EQ(this->ReadAll(handle), std::string("abcd\0\0XY", 8));
  char buffer[8] = {};
  EXPECT_EQ(this->files.Read(handle, buffer, 8, 5, moved), FileOk);  // short at the end
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(std::string(buffer, 3), std::string("\0XY", 3));
  // Offset 20 lies beyond all 8 bytes, yet this is no error: the end of a file shows only as a
  // count of 0.
  EXPECT_EQ(this->files.Read(handle, buffer, 4, 20, moved), FileOk);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(this->files.Read(handle, buffer, 0, 0, moved), FileOk);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(this->files.Read(handle, buffer, 1, -1, moved), InvalidArgument);
  EXPECT_EQ(this->files.Write(handle, "z", 1, -1, moved), InvalidArgument);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(this->files.Close(handle), FileOk);

  const FileHandle reading = this->OpenAs("data.bin", FileAccess::ReadOnly);
  // The two refusals differ on purpose of the contract: writing through a read-only handle is
  // InvalidHandle, truncating through it is InvalidArgument. This follows EBADF from pwrite and
  // EINVAL from ftruncate on Linux.
  EXPECT_EQ(this->files.Write(reading, "z", 1, 0, moved), InvalidHandle);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(this->files.Truncate(reading, 1), InvalidArgument);
  EXPECT_EQ(this->files.Close(reading), FileOk);
  // Nothing may be opened between the two closes, because the system could give the same
  // descriptor out again and the second close would then succeed.
  EXPECT_EQ(this->files.Close(reading), InvalidHandle);
  EXPECT_EQ(this->Contents("data.bin"), std::string("abcd\0\0XY", 8));
}

TYPED_TEST(FileSystemContract, TruncateCutsOrExtendsWithZeros) {
  WriteFileBytes("data.bin", {'a', 'b', 'c', 'd'});
  const FileHandle handle = this->OpenAs("data.bin", FileAccess::ReadWrite);
  EXPECT_EQ(this->files.Truncate(handle, 2), FileOk);
  EXPECT_EQ(this->ReadAll(handle), "ab");
  // Growing from 2 to 5 must give zeros, not the old "cd" that stood there before the cut.
  EXPECT_EQ(this->files.Truncate(handle, 5), FileOk);
  EXPECT_EQ(this->ReadAll(handle), std::string("ab\0\0\0", 5));
  EXPECT_EQ(this->files.Truncate(handle, -1), InvalidArgument);
  // 3 << 30 is 3221225472, more than a signed 32-bit size can hold. The check below uses
  // StatHandle because ReadAll would allocate and read all of it.
  EXPECT_EQ(this->files.Truncate(handle, int64_t{3} << 30), FileOk);  // sparse
  FileStatus status;
  EXPECT_EQ(this->files.StatHandle(handle, status), FileOk);
  EXPECT_EQ(status.Size, int64_t{3} << 30);
  EXPECT_EQ(this->files.Truncate(handle, 0), FileOk);
  EXPECT_EQ(this->files.Close(handle), FileOk);
  EXPECT_EQ(this->StatusOf("data.bin").Size, 0);
}

TYPED_TEST(FileSystemContract, CopyRangeCopiesOrLeavesItToTheCaller) {
  WriteFileBytes("from.bin", {'0', '1', '2', '3', '4', '5'});
  WriteFileBytes("to.bin", {'a', 'b', 'c'});
  const FileHandle from = this->OpenAs("from.bin", FileAccess::ReadOnly);
  const FileHandle to = this->OpenAs("to.bin", FileAccess::ReadWrite);
  int64_t moved = -1;
  // Bad arguments must give InvalidArgument even where range copies are not supported; only the
  // valid call after these may answer NotSupported.
  EXPECT_EQ(this->files.CopyRange(from, 0, to, 0, -1, moved), InvalidArgument);
  EXPECT_EQ(this->files.CopyRange(from, -1, to, 0, 1, moved), InvalidArgument);
  // Ten bytes are asked for from offset 4 of a 6-byte file, so "45" moves. It lands at offset 1
  // over "bc" and makes "a45".
  const FileError copied = this->files.CopyRange(from, 4, to, 1, 10, moved);  // short at the end
  if (copied == NotSupported) {
    EXPECT_EQ(moved, 0);
  } else {
    EXPECT_EQ(copied, FileOk);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(this->ReadAll(to), "a45");
    EXPECT_EQ(this->files.CopyRange(from, 6, to, 0, 4, moved), FileOk);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(this->files.CopyRange(to, 0, from, 0, 1, moved), InvalidHandle);  // `from` only reads
  }
  this->files.Close(from);
  this->files.Close(to);
  EXPECT_EQ(this->Contents("from.bin"), "012345");
}

TYPED_TEST(FileSystemContract, StatusTellsOneFileFromAnother) {
  WriteFileBytes("one.bin", {1});
  WriteFileBytes("two.bin", {2, 2});
  MakeHardLink("one.bin", "also-one.bin");
  const FileHandle first = this->OpenAs("one.bin", FileAccess::ReadWrite);
  const FileHandle second = this->OpenAs("also-one.bin", FileAccess::ReadOnly);
  FileStatus a, b;
  ASSERT_EQ(this->files.StatHandle(first, a), FileOk);
  ASSERT_EQ(this->files.StatHandle(second, b), FileOk);
  EXPECT_TRUE(SameFile(a, b));
  EXPECT_TRUE(SameFile(a, this->StatusOf("one.bin")));
  EXPECT_FALSE(SameFile(a, this->StatusOf("two.bin")));
  EXPECT_EQ(this->StatusOf("two.bin").Size, 2);
  int64_t moved = 0;
  // Three bytes at offset 1 stretch the one-byte file to 4.
  EXPECT_EQ(this->files.Write(first, "xyz", 3, 1, moved), FileOk);
  ASSERT_EQ(this->files.StatHandle(second, b), FileOk);
  EXPECT_EQ(b.Size, 4);  // the other handle sees the new size
  EXPECT_EQ(this->files.Close(first), FileOk);
  EXPECT_EQ(this->files.Close(second), FileOk);
  EXPECT_EQ(this->files.StatHandle(first, b), InvalidHandle);
  ASSERT_EQ(this->files.Rename("one.bin", "moved.bin"), FileOk);
  // `a` was taken while the file was still called one.bin; a rename changes the name and not the
  // identity.
  EXPECT_TRUE(SameFile(a, this->StatusOf("moved.bin")));
}

TYPED_TEST(FileSystemContract, RenameReplacesWhatTheNewNameHeld) {
  WriteFileBytes("new.bin", {'n'});
  WriteFileBytes("old.bin", {'o'});
  MakeHardLink("old.bin", "other-link.bin");
  const FileHandle oldFile = this->OpenAs("old.bin", FileAccess::ReadOnly);
  // Taken before the rename, since afterwards new.bin no longer names anything.
  const FileStatus newStatus = this->StatusOf("new.bin");
  EXPECT_EQ(this->files.Rename("new.bin", "old.bin"), FileOk);
  EXPECT_FALSE(PathExists("new.bin"));
  EXPECT_TRUE(SameFile(this->StatusOf("old.bin"), newStatus));
  EXPECT_EQ(this->Contents("old.bin"), "n");
  EXPECT_EQ(this->Contents("other-link.bin"), "o");  // the other link keeps the old file
  EXPECT_EQ(this->ReadAll(oldFile), "o");            // and so does a handle open on it
  EXPECT_EQ(this->files.Close(oldFile), FileOk);
  MakeDirectory("folder/inner");
  EXPECT_EQ(this->files.Rename("old.bin", "folder"), IsADirectory);
  EXPECT_EQ(this->files.Rename("missing.bin", "x.bin"), FileNotFound);
  EXPECT_EQ(this->files.Rename("old.bin", "missing/x.bin"), FileNotFound);
  // Renaming a file to its own name must leave it there; the next rename still needs it.
  EXPECT_EQ(this->files.Rename("old.bin", "old.bin"), FileOk);
  EXPECT_EQ(this->files.Rename("old.bin", "folder/inner/old.bin"), FileOk);
  EXPECT_EQ(this->Contents("folder/inner/old.bin"), "n");
}

TYPED_TEST(FileSystemContract, ListDirectoryGivesEveryEntryWithItsKind) {
  WriteFileBytes("a.nes", {});
  MakeDirectory("sub/deeper");
  WriteFileBytes("sub/b.nes", {});
  // Collects into a set because the order of a listing is not promised. The entries "." and ".."
  // are dropped, so an implementation may report them or not.
  const auto listing = [&](const std::string& path, FileError want) {
    std::set<std::pair<std::string, FileKind>> entries;
    EXPECT_EQ(this->files.ListDirectory(path,
                                        [&](const char* name, FileKind kind) {
                                          if (std::string(name) != "." && std::string(name) != "..")
                                            entries.emplace(name, kind);
                                        }),
              want)
        << path;
    return entries;
  };
  using Entries = std::set<std::pair<std::string, FileKind>>;
  // Here an empty path means the current folder, unlike in Open, where it is not found.
  EXPECT_EQ(listing("", FileOk), (Entries{{"a.nes", FileKind::Regular}, {"sub", FileKind::Directory}}));
  EXPECT_EQ(listing("sub", FileOk), (Entries{{"b.nes", FileKind::Regular}, {"deeper", FileKind::Directory}}));
  EXPECT_EQ(listing("sub/deeper/", FileOk), Entries{});
  EXPECT_EQ(listing("a.nes", NotADirectory), Entries{});
  EXPECT_EQ(listing("missing", FileNotFound), Entries{});
}

// A new file takes the old one's permissions, and its open handle still writes.
TYPED_TEST(FileSystemContract, CopyOwnerAndModeGivesTheNewFileTheOldOnesPermissions) {
  WriteFileBytes("old.nes", {1});
  MakeReadOnly("old.nes");
  const FileHandle old = this->OpenAs("old.nes", FileAccess::ReadOnly);
  FileHandle made;
  FileStatus status;
  ASSERT_EQ(this->files.CreateNew("new.nes", made, status), FileOk);
  EXPECT_TRUE(status.Writable);
  EXPECT_EQ(this->files.CopyOwnerAndMode(old, made), FileOk);
  int64_t moved = 0;
  // The new file is read-only by now, but POSIX checks permissions when a file is opened, so the
  // handle from CreateNew keeps its right to write.
  EXPECT_EQ(this->files.Write(made, "x", 1, 0, moved), FileOk);
  this->files.Close(made);
  this->files.Close(old);
  EXPECT_FALSE(this->StatusOf("new.nes").Writable);
  EXPECT_EQ(this->Contents("new.nes"), "x");
}

TYPED_TEST(FileSystemContract, PermissionsRefuseWhatTheyForbid) {
  if (!this->disk.KeepsPermissions()) GTEST_SKIP() << "the superuser passes every permission check";
  WriteFileBytes("locked.nes", {1});
  MakeReadOnly("locked.nes");
  FileHandle handle;
  FileStatus status;
  EXPECT_EQ(this->files.Open("locked.nes", FileAccess::ReadWrite, handle, status), AccessDenied);
  EXPECT_FALSE(this->StatusOf("locked.nes").Writable);
  EXPECT_EQ(this->files.CheckReadable("locked.nes"), FileOk);
  MakeDirectory("shut");
  WriteFileBytes("shut/inside.nes", {2});
  // Done after inside.nes is written, as the folder takes no new names from here on. Creating,
  // erasing and renaming change the folder's entries, so its permissions decide, though inside.nes
  // itself was never locked.
  MakeReadOnly("shut");
  EXPECT_EQ(this->files.CreateNew("shut/new.nes", handle, status), AccessDenied);
  EXPECT_EQ(this->files.Erase("shut/inside.nes"), AccessDenied);
  EXPECT_EQ(this->files.Rename("locked.nes", "shut/locked.nes"), AccessDenied);
}

}  // namespace
