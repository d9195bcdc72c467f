// The Windows file system on a real disk: UTF-8 names, names found without
// regard to case, the read-only attribute, identity from the volume and the
// file index, the directory search's rules, and the program's own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "platform/directory.h"
#include "platform/file_access.h"
#include "support/test_files.h"

#include <windows.h>
#undef FindFirstFile
#undef FindNextFile

namespace cartola {

namespace {

namespace fs = std::filesystem;

// Exercises the file functions against a real Windows disk, each test inside its own TempDir so
// that relative names stay within it. Some checks go straight to FileSystemInUse and others
// through the helpers for opening, replacing and searching, so both levels must agree on names and
// error codes. Handles are closed before a file is renamed or replaced. This name holds a two byte
// é and a two byte Ω in UTF-8, which a conversion through the wrong code page would garble.
const std::string Name = "Pok\xC3\xA9mon \xCE\xA9.nes";

// Returns just the error of an open attempt. A handle that did open is closed at once, so that it
// can't get in the way of a later open, erase or replace in the same test.
FileError Opened(const std::string& name, bool readOnly) {
  FileHandle handle;
  const FileError error = OpenExistingFile(name, readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite, handle);
  if (IsOpen(handle)) FileSystemInUse().Close(handle);
  return error;
}

TEST(WindowsFileSystem, NamesAreUtf8AndFoundWithoutRegardToCase) {
  TempDir dir;
  WriteFileBytes(Name, {1, 2, 3});
  EXPECT_EQ(Opened("pok\xC3\xA9mon \xCE\xA9.NES", false), FileOk);
  EXPECT_EQ(ResolveFileName("POK\xC3\xA9MON \xCE\xA9.nes"), "POK\xC3\xA9MON \xCE\xA9.nes");  // used as given
  EXPECT_EQ(Opened("missing.nes", true), FileNotFound);
  // A missing directory gives the same error as a missing file, so callers have one case to
  // handle.
  EXPECT_EQ(Opened("nodir\\missing.nes", true), FileNotFound);
  // The byte 0xFF never occurs in UTF-8, so this name can't be converted; it counts as not found.
  EXPECT_EQ(Opened("bad\xFF.nes", true), FileNotFound);
  fs::create_directory("folder.nes");
  EXPECT_EQ(Opened("folder.nes", false), IsADirectory);
  EXPECT_EQ(Opened("folder.nes", true), IsADirectory);
  // NUL is a device name in every directory. It opens on Windows but isn't a file, so it needs an
  // error of its own.
  EXPECT_EQ(Opened("NUL", true), NotARegularFile);
  EXPECT_FALSE(CanReadFile("folder.nes"));
  EXPECT_TRUE(CanReadFile(Name));
}

// Reading a read-only file works, while opening it for writing, replacing it and erasing it are
// each denied. The last check proves that the refused calls left the content alone.
TEST(WindowsFileSystem, ReadOnlyIsTheAttribute) {
  TempDir dir;
  WriteFileBytes("locked.nes", {1});
  MakeReadOnly("locked.nes");
  FileStatus status;
  ASSERT_EQ(FileSystemInUse().Stat("locked.nes", Links::Follow, status), FileOk);
  EXPECT_FALSE(status.Writable);
  EXPECT_EQ(Opened("locked.nes", true), FileOk);
  EXPECT_EQ(Opened("locked.nes", false), AccessDenied);
  EXPECT_EQ(CheckReplaceable("locked.nes"), AccessDenied);
  EXPECT_EQ(EraseFileByName("locked.nes"), AccessDenied);
  EXPECT_EQ(ReadFileBytes("locked.nes"), Bytes({1}));
}

TEST(WindowsFileSystem, HandlesMoveBytesAtOffsetsAndTellTheirIdentity) {
  TempDir dir;
  FileSystem& files = FileSystemInUse();
  FileHandle handle;
  FileStatus created;
  ASSERT_EQ(files.CreateNew("data.bin", handle, created), FileOk);
  FileHandle again;
  EXPECT_EQ(files.CreateNew("DATA.bin", again, created), AlreadyExists);  // never opens what is there
  int64_t moved = 0;
  // Six bytes at offset 4 make the file 10 bytes long and leave zeros in the gap before them.
  // Reading from offset 3 therefore yields one zero and "abcdef", 7 bytes although 16 were asked
  // for.
  EXPECT_EQ(files.Write(handle, "abcdef", 6, 4, moved), FileOk);
  char buffer[16] = {};
  EXPECT_EQ(files.Read(handle, buffer, 16, 3, moved), FileOk);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(moved)), std::string("\0abcdef", 7));
  // Offset 10 is exactly the end of the file: that is a success with nothing moved, not an error.
  EXPECT_EQ(files.Read(handle, buffer, 4, 10, moved), FileOk);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(files.Truncate(handle, 5), FileOk);
  FileStatus open;
  ASSERT_EQ(files.StatHandle(handle, open), FileOk);
  EXPECT_EQ(open.Size, 5);
  EXPECT_EQ(files.Close(handle), FileOk);

  fs::create_hard_link("data.bin", "same.bin");
  // The same five bytes that data.bin holds after the truncation, so only the identity can tell
  // the two files apart.
  WriteFileBytes("other.bin", {0, 0, 0, 0, 'a'});
  FileStatus same;
  FileStatus other;
  ASSERT_EQ(files.Stat("DATA.BIN", Links::Follow, open), FileOk);
  ASSERT_EQ(files.Stat("same.bin", Links::Follow, same), FileOk);
  ASSERT_EQ(files.Stat("other.bin", Links::Follow, other), FileOk);
  // Two names of one file are recognised by volume and file index together, as an index is unique
  // only within its volume.
  EXPECT_EQ(std::make_tuple(open.Device, open.Inode), std::make_tuple(same.Device, same.Inode));
  EXPECT_NE(open.Inode, other.Inode);
  EXPECT_EQ(open.Kind, FileKind::Regular);
  EXPECT_GT(open.ModifiedSeconds, 1500000000);  // since 1970, not 1601

  EXPECT_EQ(files.Rename("other.bin", "data.bin"), FileOk);  // over the target
  EXPECT_EQ(ReadFileBytes("data.bin"), Bytes({0, 0, 0, 0, 'a'}));
  EXPECT_FALSE(PathExists("other.bin"));
}

TEST(WindowsFileSystem, TheSearchSeesPlainFilesButNoHiddenOnesInNameOrder) {
  TempDir dir;
  // The dot file is left out for its name alone, the next two by the attributes set below, and the
  // directory for its kind.
  for (const char* name : {"b.nes", "A.nes", "hidden.nes", "system.nes", ".dot.nes"}) WriteFileBytes(name, {1});
  fs::create_directory("dir.nes");
  std::wstring wide = fs::u8path("hidden.nes").wstring();
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN);
  wide = fs::u8path("system.nes").wstring();
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_SYSTEM);
  WriteFileBytes(Name, {1});
  std::vector<std::string> found;
  DirectorySearch search;
  std::string name;
  for (bool more = FindFirstFile(search, name); more; more = FindNextFile(search, name)) found.push_back(name);
  // The order is by byte value, not by alphabet: 'A' (0x41), 'P' (0x50), 'b' (0x62). Ignoring case
  // would put b.nes before the second name.
  EXPECT_EQ(found, (std::vector<std::string>{"A.nes", Name, "b.nes"}));
}

// A backslash ends a directory as "/" does: a name in another directory is
// not looked up in the listing of the current one, and a new file's
// temporary name is made beside it.
TEST(WindowsFileSystem, BackslashesEndDirectories) {
  TempDir dir;
  WriteFileBytes("here.nes", {1});
  fs::create_directory("sub");
  WriteFileBytes("sub\\game.nes", {2});
  DirectorySearch search;
  std::string name;
  ASSERT_TRUE(FindFirstFile(search, name));  // holds the current directory
  EXPECT_EQ(Opened("sub\\GAME.nes", true), FileOk);
  EXPECT_TRUE(CanReadFile("sub\\game.nes"));

  std::string temporary;
  FileHandle handle;
  FileStatus status;
  ASSERT_EQ(CreateTemporaryFile("sub\\game.nes", temporary, handle, status), FileOk);
  // Closed before the replacement, since Windows can refuse to rename a file that is still open.
  EXPECT_EQ(FileSystemInUse().Close(handle), FileOk);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(temporary.rfind("sub\\.cartola-", 0), 0u) << temporary;
  EXPECT_EQ(ReplaceWithFile(temporary, "sub\\game.nes"), FileOk);
  // Nothing was written to the temporary file, so an empty result shows that it took the place of
  // the old content {2}.
  EXPECT_EQ(ReadFileBytes("sub\\game.nes"), Bytes{});
  EXPECT_FALSE(PathExists(temporary));
}

TEST(WindowsFileSystem, TheProgramPathIsTheRunningExecutable) {
  const std::string path = ProgramPath();
  // Index 1 means a single drive letter comes first, so the path is absolute and carries no prefix
  // before the drive.
  EXPECT_EQ(path.find(":\\"), 1u) << path;
  EXPECT_NE(path.find("windows_file_system_test.exe"), std::string::npos) << path;
}

}  // namespace

}  // namespace cartola
