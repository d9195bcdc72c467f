// Tools s and j in-process: the files of a Pasofami set byte for byte, the
// iNES image joined from one, the way there and back, names, refusals, a
// write failing during the copy, and the screen they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_info.h"
#include "platform/stop.h"
#include "support/failing_file_system.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

// Drives the split and join tools through RunToolToEnd on small files built in a MemoryDir, then
// compares the resulting bytes, the directory's entries and the rows of the screen. The expected
// files come from helpers here, which build the .prm text and the joined image independently of
// the tools. Refusals share one checker, while the tests with failing writes put an old set or
// target in place first and expect it back unchanged. A failure is armed after the files are
// written and switched off right after the run.
ToolEnd RunSplitWith(const std::string& file, const std::string& keys = "") {
  return RunToolToEnd({"s", file}, keys, RunNamedTool);
}

ToolEnd RunJoinWith(const std::string& file, const std::string& keys = "") {
  return RunToolToEnd({"j", file}, keys, RunNamedTool);
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The .prm file as written for the mirroring, battery and CHR flags.
Bytes PrmFile(bool vertical, bool battery, bool chr) {
  // The letters stand at fixed columns, so the runs of spaces matter. Counted from 0, V or H is at
  // 0, E or a space at 14, C or M at 18, and X022A fills 28 to 32, which makes 33 characters.
  std::string line = std::string(vertical ? "V" : "H") + std::string(13, ' ') + (battery ? "E" : " ") +
                     std::string(3, ' ') + (chr ? "C" : "M") + std::string(9, ' ') + "X022A";
  return TextBytes(line + "\r\n1234567890123456789012345678901234\r\n\x1a");
}

// Gives each test a directory of its own. Tests that loop over cases make a further MemoryDir
// inside the loop, so that files of one case cannot satisfy or spoil the checks of the next.
class SplitJoinTest : public ::testing::Test {
 protected:
  MemoryDir Dir;
};

// PrgSize counts the trainer too, because the split leaves it at the front of the .prg: 512 + 2 *
// 16384 = 33280. A ChrSize of 0 means that an empty .chr must exist, unlike -1, which is why the
// field is signed.
struct SplitCase {
  const char* Name;
  InesFixture Image;
  size_t PrgSize;
  long ChrSize;  // -1: no .chr file
};

TEST_F(SplitJoinTest, SplitOfAnInesImageCutsItIntoTheSetFiles) {
  const SplitCase cases[] = {
      {"trainer, 2 PRG, 1 CHR, title", {2, 1, 0x07, 0x10, true, "Split Title", 0}, 33280, 8192},
      {"PRG without CHR", {1, 0, 0x00, 0, false, "", 0}, 16384, 0},
      {"CHR without PRG", {0, 1, 0x00, 0, false, "", 0}, 0, 8192},
      {"no pages at all", {0, 0, 0x00, 0, false, "", 0}, 0, -1},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryDir own;
    const Bytes source = MakeInes(c.Image);
    WriteFileBytes("game.nes", source);

    ToolEnd end = RunSplitWith("game.nes");

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);
    // The cut starts behind the 16-byte header. In the trainer case the .prg takes bytes 16 to
    // 33295 of the image, and the .chr goes on at 33296.
    EXPECT_EQ(ReadFileBytes("game.prg"), Slice(source, 16, c.PrgSize));
    EXPECT_EQ(PathExists("game.chr"), c.ChrSize >= 0);
    if (c.ChrSize >= 0) {
      EXPECT_EQ(ReadFileBytes("game.chr"), Slice(source, 16 + c.PrgSize, c.ChrSize));
    }
    EXPECT_EQ(PathExists("game.nam"), c.Image.WithTitle);
    if (c.Image.WithTitle) {
      EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf(c.Image.Title));
    }
    const bool vertical = c.Image.Flags6 & 0x01;
    const bool battery = c.Image.Flags6 & 0x02;
    // The CHR letter follows the page count and not the presence of the file: an image with one
    // PRG page and no CHR gets an empty .chr, yet its .prm says M.
    EXPECT_EQ(ReadFileBytes("game.prm"), PrmFile(vertical, battery, c.Image.Chr != 0));
    EXPECT_EQ(ReadFileBytes("game.nes"), source);
  }
}

// The 40960 bytes asked for are two and a half pages of 16384. Only the two whole ones, 32768
// bytes from offset 512 on, go to the .prg; the 8192 bytes left over appear in no set file, and
// the .chr is made empty.
TEST_F(SplitJoinTest, SplitOfAnFfeImageTakesWholePagesBehindTheHeader) {
  const Bytes source = MakeFfe(40960, "FFE Title");
  WriteFileBytes("game.ffe", source);

  RunSplitWith("game.ffe");

  EXPECT_EQ(ReadFileBytes("game.prg"), Slice(source, 512, 32768));
  EXPECT_TRUE(PathExists("game.chr"));
  EXPECT_TRUE(ReadFileBytes("game.chr").empty());
  EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf("FFE Title"));
  EXPECT_EQ(ReadFileBytes("game.prm"), PrmFile(false, false, false));
  EXPECT_TRUE(ScreenShows("Split FFE Image to Pasofami Format"));
}

// The old files are longer than the new ones, so writing over their start without cutting them off
// would still show 50000 bytes.
TEST_F(SplitJoinTest, SplitReplacesExistingSetFilesWithoutAsking) {
  WriteFileBytes("game.prg", Bytes(50000, 1));
  WriteFileBytes("game.chr", Bytes(50000, 2));
  WriteFileBytes("game.nes", MakeInes({1, 1, 0, 0, false, "", 0}));

  RunSplitWith("game.nes");

  EXPECT_EQ(ReadFileBytes("game.prg").size(), 16384u);
  EXPECT_EQ(ReadFileBytes("game.chr").size(), 8192u);
}

// OnDisk and Argument are separate because a name may be given in another case, with "./" before
// it, or for a file that does not exist. Message carries the spelling the tool is expected to
// show.
struct RefusalCase {
  const char* OnDisk;
  Bytes Content;
  const char* Argument;
  const char* Message;
};

// Runs one refusal in its own directory. The listing must hold exactly the one file written here,
// so a set file, a target or a leftover temporary file all fail the check.
void ExpectRefused(const RefusalCase& c, const std::function<ToolEnd(const std::string&)>& run) {
  SCOPED_TRACE(c.Argument);
  MemoryDir own;
  WriteFileBytes(c.OnDisk, c.Content);

  ToolEnd end = run(c.Argument);

  EXPECT_TRUE(end.Stopped);
  EXPECT_EQ(end.ExitCode, ExitFailed);
  EXPECT_NE(Row(1).find("Error!"), std::string::npos);
  EXPECT_NE(Row(2).find(c.Message), std::string::npos) << Row(2);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{c.OnDisk});
  EXPECT_EQ(ReadFileBytes(c.OnDisk), c.Content);
}

TEST_F(SplitJoinTest, SplitRefusesWhatItCannotCutAndAnySourceItWouldWriteOver) {
  // The image has a CHR page and a title so that a .chr and a .nam are among the files to be
  // written; without the title, game.nam as a source would clash with nothing. The extension does
  // not decide the format: an iNES image named GAME.PRG gets as far as the check for writing over
  // the source.
  const Bytes titled = MakeInes({1, 1, 0, 0, true, "T", 0});
  const RefusalCase cases[] = {
      {"text.nes", Bytes(40, 'x'), "text.nes", "Not an iNES or FFE image file: text.nes"},
      {"GAME.PRG", titled, "game.prg", "Cannot write over the source file: GAME.PRG"},
      {"game.chr", titled, "./GAME.CHR", "Cannot write over the source file: ./game.chr"},
      {"game.nam", titled, "game.nam", "Cannot write over the source file: game.nam"},
      {"game.prm", MakeFfe(16384), "game.prm", "Cannot write over the source file: game.prm"},
      {"game.nes", titled, "absent.nes", "Cannot open file: absent.nes"},
  };
  for (const RefusalCase& c : cases) ExpectRefused(c, [](const std::string& file) { return RunSplitWith(file); });
}

// Stands apart from the refusal table because a set needs two files here, and ExpectRefused writes
// and expects just one.
TEST_F(SplitJoinTest, SplitRefusesAPasofamiSet) {
  WriteFileBytes("set.prm", PrmFile(false, false, false));
  WriteFileBytes("set.prg", PatternBytes(16384, 3));

  RunSplitWith("set.prm");

  EXPECT_NE(Row(2).find("Not an iNES or FFE image file: set.prm"), std::string::npos) << Row(2);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"set.prg", "set.prm"}));
}

// An old set beside the image, to show that a failed split leaves it whole.
void WriteOldSet() {
  for (const char* name : {"game.prm", "game.prg", "game.chr", "game.nam"}) WriteFileBytes(name, Bytes(300, 0x6f));
}

void ExpectOldSetAndNothingElse(const Bytes& source) {
  for (const char* name : {"game.prm", "game.prg", "game.chr", "game.nam"})
    EXPECT_EQ(ReadFileBytes(name), Bytes(300, 0x6f)) << name;
  EXPECT_EQ(ReadFileBytes("game.nes"), source);
  // Five names in sorted order: the image and the four old set files. A temporary file left behind
  // would be a sixth.
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"game.chr", "game.nam", "game.nes", "game.prg", "game.prm"}));
}

// The set's files take their names together, or none of them does.
TEST_F(SplitJoinTest, SplitWithAWriteFailingDuringTheCopyLeavesTheOldSet) {
  // Without a title the split has no .nam of its own to write, but the old game.nam must still be
  // there after the failure.
  for (bool titled : {true, false}) {
    SCOPED_TRACE(titled ? "with title" : "without title");
    MemoryDir own;
    const Bytes source = MakeInes({2, 1, 0x04, 0, titled, "Lost", 0});
    WriteFileBytes("game.nes", source);
    WriteOldSet();
    FailingFileSystem files;
    // Lets one write through, so the failure comes once the tool has begun to write. The -1 after
    // the run switches it off again.
    files.FailAfter(FileCall::Write, 1);

    ToolEnd end = RunSplitWith("game.nes");
    files.FailAfter(FileCall::Write, -1);

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_NE(Row(2).find("Cannot write target file: game.prg"), std::string::npos) << Row(2);
    ExpectOldSetAndNothingElse(source);
  }
}

// A directory in the way of one set file: that file is named, and no other
// set file is made or changed.
TEST_F(SplitJoinTest, SplitNamesTheSetFileThatCannotBeMade) {
  // The image needs both a CHR page and a title, or one of the blocked names would never be asked
  // for. The .prg is not blocked, yet it must not appear either.
  for (const char* blocked : {"game.chr", "game.nam"}) {
    SCOPED_TRACE(blocked);
    MemoryDir own;
    const Bytes source = MakeInes({1, 1, 0x00, 0, true, "Kept Out", 0});
    WriteFileBytes("game.nes", source);
    MakeDirectory(blocked);

    ToolEnd end = RunSplitWith("game.nes");

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_NE(Row(2).find(std::string("Cannot write target file: ") + blocked), std::string::npos) << Row(2);
    // The literal order works because both blocked names sort before game.nes; a blocked game.prg
    // would have to be listed after it.
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{blocked, "game.nes"}));
    EXPECT_EQ(ReadFileBytes("game.nes"), source);
  }
}

// Set files that are hard links of one file each get a file of their own.
TEST_F(SplitJoinTest, SplitIntoHardLinkedSetFilesWritesEachWhole) {
  // Written in place, the .prg and .chr data would land in the one file behind all three names.
  // Each name must therefore be given a new file, which leaves shared.bin with its 10 old bytes.
  const Bytes source = MakeInes({1, 1, 0x00, 0, false, "", 0});
  WriteFileBytes("game.nes", source);
  WriteFileBytes("shared.bin", Bytes(10, 1));
  MakeHardLink("shared.bin", "game.prg");
  MakeHardLink("shared.bin", "game.chr");

  ToolEnd end = RunSplitWith("game.nes");

  EXPECT_EQ(end.ExitCode, ExitDone);
  EXPECT_EQ(ReadFileBytes("game.prg"), Slice(source, 16, 16384));
  EXPECT_EQ(ReadFileBytes("game.chr"), Slice(source, 16 + 16384, 8192));
  EXPECT_EQ(ReadFileBytes("shared.bin"), Bytes(10, 1));
}

// WithChr and WithNam tell a missing file from an empty one, which an empty Bytes alone could not.
struct SetFiles {
  Bytes Prm, Prg, Chr, Nam;
  bool WithChr = true;
  bool WithNam = true;
};

void WriteSet(const SetFiles& set) {
  WriteFileBytes("game.prm", set.Prm);
  WriteFileBytes("game.prg", set.Prg);
  if (set.WithChr) WriteFileBytes("game.chr", set.Chr);
  if (set.WithNam) WriteFileBytes("game.nam", set.Nam);
}

// Builds the expected image in file order: header, .prg with any trainer at its front, .chr, title
// block. The header is passed in by hand, so the tool's page counts and flags are checked against
// fixed values.
Bytes Joined(const Bytes& header, const SetFiles& set) {
  Bytes out = header;
  out.insert(out.end(), set.Prg.begin(), set.Prg.end());
  if (set.WithChr) out.insert(out.end(), set.Chr.begin(), set.Chr.end());
  if (set.WithNam) out.insert(out.end(), set.Nam.begin(), set.Nam.end());
  return out;
}

TEST_F(SplitJoinTest, JoinPutsHeaderPrgChrAndTitleTogether) {
  struct JoinCase {
    const char* Name;
    SetFiles Set;
    Bytes Header;
  };
  // The page counts come from the file sizes. A .prg of 33280 bytes is 2 * 16384 plus a 512-byte
  // trainer, which gives 2 pages and bit 0x04; with V for 0x01 and E for 0x02 the flags are 0x07.
  // A .chr of 16384 bytes counts as 2 pages of 8192.
  const JoinCase cases[] = {
      {"trainer, 2 PRG, 1 CHR, title",
       {PrmFile(true, true, true), PatternBytes(33280, 5), PatternBytes(8192, 6), TitleBlockOf("Joined"), true, true},
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no .chr file",
       {PrmFile(false, false, false), PatternBytes(16384, 5), {}, TitleBlockOf("No CHR"), false, true},
       {0x4E, 0x45, 0x53, 0x1A, 1, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no .nam file",
       {PrmFile(false, false, true), PatternBytes(32768, 5), PatternBytes(16384, 6), {}, true, false},
       {0x4E, 0x45, 0x53, 0x1A, 2, 2, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryDir own;
    WriteSet(c.Set);

    ToolEnd end = RunJoinWith("GAME");  // the loader completes it to game.prm

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(ReadFileBytes("game.nes"), Joined(c.Header, c.Set));
    EXPECT_EQ(ReadFileBytes("game.prg"), c.Set.Prg);
  }
}

TEST_F(SplitJoinTest, JoinOfTheExampleSetGives41616Bytes) {
  WriteSet({PrmFile(false, false, true), PatternBytes(33280, 5), PatternBytes(8192, 6), TitleBlockOf("T"), true, true});

  RunJoinWith("game.prm");

  const Bytes joined = ReadFileBytes("game.nes");
  // The sum is 16 for the header, 33280 for the .prg, 8192 for the .chr and 128 for the title
  // block.
  ASSERT_EQ(joined.size(), 41616u);
  EXPECT_EQ(Slice(joined, 16, 512), PatternBytes(512, 5));
  EXPECT_TRUE(ScreenShows("Join Pasofami Image to iNES Format"));
  ExpectFullPanel("iNES target file    game.nes", "Joining...");
  ExpectEndingOnRow21();
}

TEST_F(SplitJoinTest, SplitThenJoinGivesTheDataBackByteForByte) {
  const InesFixture image = {2, 1, 0x07, 0x40, true, "There And Back", 0};  // mapper 64 is lost
  const Bytes source = MakeInes(image);
  WriteFileBytes("game.nes", source);

  RunSplitWith("game.nes");
  // The join writes to game.nes, so the original has to move away first; otherwise its own bytes
  // could pass for the joined result.
  RenameFile("game.nes", "original.nes");
  RunJoinWith("game.prm");

  const Bytes joined = ReadFileBytes("game.nes");
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Byte 7 was 0x40 in the source and comes back as 0, because the .prm text has no place for the
  // mapper. The comparison with the source therefore starts behind the header.
  EXPECT_EQ(Slice(joined, 0, 16), header);
  ASSERT_EQ(joined.size(), source.size());
  EXPECT_EQ(Slice(joined, 16, joined.size() - 16), Slice(source, 16, source.size() - 16));
}

TEST_F(SplitJoinTest, JoinRefusesAnythingButASetAndATargetThatIsASetFile) {
  const Bytes ines = MakeInes({1, 0, 0, 0, false, "", 0});
  const RefusalCase cases[] = {
      {"game.nes", ines, "game.nes", "Not a Pasofami image file: game.nes"},
      {"game.ffe", MakeFfe(16384), "game.ffe", "Not a Pasofami image file: game.ffe"},
      {"game.nes", ines, "other", "Cannot open file: other.prm"},
  };
  for (const RefusalCase& c : cases) ExpectRefused(c, [](const std::string& file) { return RunJoinWith(file); });
}

// The target game.nes is found without regard to case as GAME.NES, a second name of the .prg. The
// names differ, so the clash shows only when the files themselves are compared. The message names
// the set by its .prm.
TEST_F(SplitJoinTest, JoinRefusesATargetThatIsTheSetsOwnPrgFile) {
  WriteSet({PrmFile(false, false, false), PatternBytes(16384, 5), {}, {}, false, false});
  MakeHardLink("game.prg", "GAME.NES");

  RunJoinWith("game.prm");

  EXPECT_NE(Row(2).find("Cannot write over the source file: game.prm"), std::string::npos) << Row(2);
  EXPECT_EQ(ReadFileBytes("game.prg"), PatternBytes(16384, 5));
}

// The old target stays whether the system copies the bytes or the copy goes
// through the buffer.
TEST_F(SplitJoinTest, JoinWithAWriteFailingDuringTheCopyLeavesTheOldTarget) {
  const SetFiles set = {
      PrmFile(false, false, true), PatternBytes(32768, 5), PatternBytes(8192, 6), TitleBlockOf("T"), true, true};
  for (bool inSystem : {true, false}) {
    SCOPED_TRACE(inSystem ? "copied by the system" : "copied through the buffer");
    MemoryDir own;
    WriteSet(set);
    WriteFileBytes("game.nes", Bytes(99, 0x42));
    FailingFileSystem files;
    // Refusing the system copy from its first call on, as not supported, forces the way through
    // the buffer.
    if (!inSystem) files.FailAfter(FileCall::CopyRange, 0, NotSupported);
    files.FailAfter(FileCall::Write, 1);

    ToolEnd end = RunJoinWith("game.prm");
    files.FailAfter(FileCall::Write, -1);

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_NE(Row(2).find("Cannot write target file: game.nes"), std::string::npos) << Row(2);
    EXPECT_EQ(ReadFileBytes("game.nes"), Bytes(99, 0x42));
    EXPECT_EQ(ReadFileBytes("game.prg"), set.Prg);
    EXPECT_EQ(ReadFileBytes("game.chr"), set.Chr);
    // Four set files and the old target; a temporary file of the failed join would make six.
    EXPECT_EQ(DirectoryEntries().size(), 5u);
  }
}

// A failed read is told as such, with the name of the file that failed.
TEST_F(SplitJoinTest, JoinNamesTheSetFileWhoseReadFailed) {
  WriteSet({PrmFile(false, false, true), PatternBytes(32768, 5), PatternBytes(8192, 6), TitleBlockOf("T"), true, true});
  FailingFileSystem files;
  // The loader reads the .prm, the .nam and the first header bytes; the join
  // then reads the .prg first.
  const int loaderReads = [] {
    // The reads are counted by running the loader itself, so the test keeps pointing at the join's
    // first read if the loader comes to read more or less often. This counter is gone when the
    // lambda returns, before the outer one is armed.
    FailingFileSystem count;
    ImageInfo info;
    info.FileName = "game.prm";
    LoadImageInfo(info, DefaultImageExtension);
    return count.Calls(FileCall::Read);
  }();
  // The tool's own loading uses up the reads let through. If the loader makes 3, the fourth read
  // fails, and that one belongs to game.prg.
  files.FailAfter(FileCall::Read, loaderReads, IoError);

  ToolEnd end = RunJoinWith("game.prm");
  files.FailAfter(FileCall::Read, -1);

  EXPECT_EQ(end.ExitCode, ExitFailed);
  EXPECT_NE(Row(2).find("Cannot read source file: game.prg"), std::string::npos) << Row(2);
  EXPECT_FALSE(PathExists("game.nes"));
  EXPECT_EQ(DirectoryEntries().size(), 4u);
}

}  // namespace

}  // namespace cartola
