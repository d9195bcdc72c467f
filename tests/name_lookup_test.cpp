// Names found without regard to case stay right while the directory changes
// under the kept listing: by the program itself and by others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/file_access.h"
#include "platform/name_lookup.h"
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

TEST(NameLookup, FilesAddedOrRemovedAfterALookupAreSeen) {
  TempDir dir;
  WriteFileBytes("A.NES", {1});
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  // Written by somebody else within the same tick of the directory's clock.
  WriteFileBytes("B.NES", {2});
  EXPECT_EQ(ResolveFileName("b.nes"), "B.NES");
  std::remove("A.NES");
  EXPECT_EQ(ResolveFileName("a.nes"), "a.nes");
}

TEST(NameLookup, TheProgramsOwnChangesAreSeen) {
  TempDir dir;
  WriteFileBytes("A.NES", {1});
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  FileHandle handle;
  FileStatus status;
  std::string temporary;
  ASSERT_EQ(CreateTemporaryFile("New.Txt", temporary, handle, status), FileOk);
  FileSystemInUse().Close(handle);
  ASSERT_EQ(ReplaceWithFile(temporary, "New.Txt"), FileOk);
  EXPECT_EQ(ResolveFileName("new.txt"), "New.Txt");
  EXPECT_EQ(ResolveFileName("a.nes"), "A.NES");
  EXPECT_EQ(EraseFileByName("new.txt"), FileOk);
  EXPECT_EQ(ResolveFileName("new.txt"), "new.txt");
}

TEST(NameLookup, AnOldDirectoryIsListedOnceForManyLookups) {
  TempDir dir;
  WriteFileBytes("OLD.NES", {1});
  // Date the directory back, as a collection that has not changed for a while.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
  EXPECT_EQ(ResolveFileName("old.nes"), "OLD.NES");
  EXPECT_EQ(ResolveFileName("OLD.nes"), "OLD.NES");
  // A change made now moves the directory's time, so the kept listing goes.
  WriteFileBytes("NEW.NES", {2});
  EXPECT_EQ(ResolveFileName("new.nes"), "NEW.NES");
}

}  // namespace cartola
