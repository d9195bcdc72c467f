// Names found without regard to case, on a system whose names differ by case,
// stay right while the directory changes under the kept listing: by the
// program itself and by others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/file_access.h"
#include "platform/name_lookup.h"
#include "support/failing_file_system.h"
#include "support/test_files.h"

namespace cartola {

TEST(NameLookup, FirstMatchInByteOrderAndNoneForMissing) {
  TempDir dir;
  WriteFileBytes("GAME.NES", {1});
  WriteFileBytes("Game.nes", {2});
  EXPECT_EQ(FindIgnoringCase("", "game.nes"), "GAME.NES");
  EXPECT_EQ(FindIgnoringCase("", "other.nes"), "");
  EXPECT_EQ(FindIgnoringCase("", "GAME.NE"), "");
}

// Dates the current directory back, as a collection that has not changed
// for a while.
void DateDirectoryBack() {
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
}

TEST(NameLookup, ChangesByOthersAfterALookupAreSeen) {
  TempDir dir;
  WriteFileBytes("A.NES", {1});
  DateDirectoryBack();
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  // Written by somebody else: the directory's time moves on.
  WriteFileBytes("B.NES", {2});
  EXPECT_EQ(ResolveFileName("b.nes"), "B.NES");
  // Removed by somebody else, in the same tick of the directory's clock as
  // the write, maybe: the kept name is seen to be gone.
  std::remove("A.NES");
  EXPECT_EQ(ResolveFileName("a.nes"), "a.nes");
}

// A run that makes files beside the source looks up each new name, and the
// names it made, in the one listing, however recently the directory changed.
TEST(NameLookup, TheProgramsOwnChangesAreSeenInTheOneListing) {
  TempDir dir;
  WriteFileBytes("A.NES", {1});
  FailingFileSystem files;
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  EXPECT_EQ(ResolveFileName("a.ffe"), "a.ffe");
  FileHandle handle;
  FileStatus status;
  std::string temporary;
  ASSERT_EQ(CreateTemporaryFile("New.Txt", temporary, handle, status), FileOk);
  FileSystemInUse().Close(handle);
  ASSERT_EQ(ReplaceWithFile(temporary, "New.Txt"), FileOk);
  EXPECT_EQ(ResolveFileName("new.txt"), "New.Txt");
  EXPECT_EQ(ResolveFileName(temporary), temporary);
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  EXPECT_EQ(EraseFileByName("new.txt"), FileOk);
  EXPECT_EQ(ResolveFileName("new.txt"), "new.txt");
  EXPECT_EQ(files.Calls(FileCall::ListDirectory), 1);
}

TEST(NameLookup, AnOldDirectoryIsListedOnceForManyLookups) {
  TempDir dir;
  WriteFileBytes("OLD.NES", {1});
  DateDirectoryBack();
  FailingFileSystem files;
  EXPECT_EQ(ResolveFileName("old.nes"), "OLD.NES");
  EXPECT_EQ(ResolveFileName("OLD.nes"), "OLD.NES");
  EXPECT_EQ(ResolveFileName("missing.nes"), "missing.nes");
  EXPECT_EQ(files.Calls(FileCall::ListDirectory), 1);
}

// While a directory is held, its listing answers every lookup: exact names,
// names without regard to case, missing names and kinds, with no call to the
// system; a change the program makes ends those answers.
TEST(NameLookup, AHeldListingAnswersWithoutTheSystem) {
  TempDir dir;
  WriteFileBytes("GAME.NES", {1});
  WriteFileBytes("Game.nes", {2});
  WriteFileBytes("lower.nes", {3});
  ASSERT_EQ(mkdir("Folder", 0755), 0);
  ASSERT_TRUE(HoldDirectory(""));
  FailingFileSystem files;
  struct Case {
    const char* Path;
    const char* Stored;
    FileKind Kind;
  };
  const Case cases[] = {
      {"Game.nes", "Game.nes", FileKind::Regular},  // the exact name first
      {"game.nes", "GAME.NES", FileKind::Regular},  // then the first in byte order
      {"LOWER.NES", "lower.nes", FileKind::Regular}, {"folder", "Folder", FileKind::Directory},
      {"missing.nes", "", FileKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string stored = "unchanged";
    FileKind kind = FileKind::Other;
    ASSERT_TRUE(LookUpHeld(c.Path, stored, kind));
    EXPECT_EQ(stored, c.Stored);
    EXPECT_EQ(kind, c.Kind);
  }
  EXPECT_EQ(ResolveFileName("lower.NES"), "lower.nes");
  EXPECT_FALSE(CanReadFile("missing.nes"));
  EXPECT_FALSE(CanReadFile("folder"));
  FileHandle handle;
  EXPECT_EQ(OpenExistingFile("missing.nes", FileAccess::ReadOnly, handle), FileNotFound);
  EXPECT_EQ(OpenExistingFile("folder", FileAccess::ReadOnly, handle), IsADirectory);
  for (FileCall call : {FileCall::Open, FileCall::Stat, FileCall::CheckReadable, FileCall::ListDirectory})
    EXPECT_EQ(files.Calls(call), 0) << static_cast<int>(call);
  std::string stored;
  FileKind kind;
  EXPECT_FALSE(LookUpHeld("Folder/x.nes", stored, kind));  // another directory

  std::string temporary;
  FileStatus status;
  ASSERT_EQ(CreateTemporaryFile("NEW.NES", temporary, handle, status), FileOk);
  FileSystemInUse().Close(handle);
  ASSERT_EQ(ReplaceWithFile(temporary, "NEW.NES"), FileOk);
  EXPECT_FALSE(LookUpHeld("new.nes", stored, kind));
  EXPECT_EQ(ResolveFileName("new.nes"), "NEW.NES");
  LetGoOfDirectory();
  EXPECT_EQ(HeldEntryCount(), 0u);
}

}  // namespace cartola
