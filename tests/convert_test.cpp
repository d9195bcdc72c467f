// Tool c in-process: both directions byte for byte, the names it derives, its
// refusals, a write failing during the copy, the screen it leaves and the
// question after FFE to iNES.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/stop.h"
#include "support/failing_file_system.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

// Runs the tool through RunNamedTool and returns how it ended. With no keys given the script is
// empty, which suits the iNES to FFE direction and refused files, since neither needs an answer.
ToolEnd RunConvertWith(const std::string& file, const std::string& keys = "") {
  return RunToolToEnd({"c", file}, keys, RunNamedTool);
}

// Builds the header a converted FFE file must start with, so a test can compare all 512 bytes at
// once. A title block of 128 bytes goes at offset 384 and so ends exactly at byte 512.
Bytes FfeHeaderWithTitle(const std::string& title) {
  Bytes header(512, 0);
  header[0] = 0x80;
  header[1] = 0xFF;
  header[8] = 0xAA;
  header[9] = 0xBB;
  // Without a title the last 128 bytes must stay zero, so no block is built from an empty string.
  if (!title.empty()) {
    Bytes block = TitleBlockOf(title);
    std::copy(block.begin(), block.end(), header.begin() + 384);
  }
  return header;
}

// The answer " No" to the question after FFE to iNES: focus to " No", Enter.
std::string AnswerNo() { return keys::Right + keys::Enter; }

class ConvertTest : public ::testing::Test {
 protected:
  // Built before each test body runs, so the relative names in the tests refer to files in it.
  MemoryDir Dir;
};

struct InesToFfeCase {
  const char* Name;
  InesFixture Image;
  // The size of the whole FFE file: the 512-byte header plus trainer, PRG and CHR, without a title
  // block behind the data.
  size_t ExpectedSize;
};

TEST_F(ConvertTest, InesToFfeCopiesDataBehindA512ByteHeaderWithTheTitleInside) {
  // The first size is 512 + 512 (trainer) + 32768 + 8192 = 41984. In the second case the source's
  // title block is not counted, because the title moves into the header.
  const InesToFfeCase cases[] = {
      {"trainer, 2 PRG, 1 CHR", {2, 1, 0x04, 0, false, "", 0}, 41984},
      {"title behind the data", {2, 1, 0x00, 0, true, "Moved Into The Header", 0}, 512 + 32768 + 8192},
      {"no CHR pages", {1, 0, 0x04, 0, false, "", 0}, 512 + 512 + 16384},
  };
  for (const InesToFfeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes source = MakeInes(c.Image);
    // The cases share one directory, so from the second on game.ffe already exists and has to be
    // replaced. The three expected sizes differ, so a target left from the case before would be
    // noticed.
    WriteFileBytes("game.nes", source);

    ToolEnd end = RunConvertWith("game.nes");
    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);

    const Bytes ffe = ReadFileBytes("game.ffe");
    // Must stop the test on a mismatch: with a file shorter than 512 bytes the unsigned
    // subtraction below would wrap around.
    ASSERT_EQ(ffe.size(), c.ExpectedSize);
    EXPECT_EQ(Slice(ffe, 0, 512), FfeHeaderWithTitle(c.Image.WithTitle ? c.Image.Title : ""));
    // Source data starts behind its 16-byte header. The length comes from the target, so a title
    // block at the source's end stays outside this comparison.
    EXPECT_EQ(Slice(ffe, 512, ffe.size() - 512), Slice(source, 16, ffe.size() - 512));
    EXPECT_EQ(ReadFileBytes("game.nes"), source);
  }
}

TEST_F(ConvertTest, FfeToInesHeaderSaysWhatTheLoaderDerived) {
  const Bytes source = MakeFfe(131072);
  WriteFileBytes("game.ffe", source);

  // The question comes after the conversion; answering No ends the run there instead of opening
  // the editor.
  ToolEnd end = RunConvertWith("game.ffe", AnswerNo());
  EXPECT_TRUE(end.Stopped);
  EXPECT_EQ(end.ExitCode, 0);

  const Bytes ines = ReadFileBytes("game.nes");
  ASSERT_EQ(ines.size(), 16u + 131072u);
  // Byte 4 is the PRG page count, 131072 / 16384 = 8. There is no CHR, trainer or mapper to state,
  // so the rest is zero.
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Slice(ines, 0, 16), header);
  EXPECT_EQ(Slice(ines, 16, 131072), Slice(source, 512, 131072));
  EXPECT_EQ(ReadFileBytes("game.ffe"), source);
}

TEST_F(ConvertTest, FfeToInesAppendsTheTitleAndKeepsTheTrainerFirst) {
  // The data is 512 bytes longer than eight PRG pages. Those bytes count as a trainer, so byte 4
  // below is still 8 and byte 6 gains the trainer bit.
  Bytes source = MakeFfe(512 + 131072, "Header Title");
  WriteFileBytes("game.ffe", source);

  RunConvertWith("game.ffe", AnswerNo());

  const Bytes ines = ReadFileBytes("game.nes");
  ASSERT_EQ(ines.size(), 16u + 512u + 131072u + 128u);
  EXPECT_EQ(ines[4], 8);
  EXPECT_EQ(ines[5], 0);
  EXPECT_EQ(ines[6], 0x04);  // trainer, horizontal, no battery, mapper 0
  // Both formats put the trainer directly behind the header and before PRG, so one slice covers
  // the two.
  EXPECT_EQ(Slice(ines, 16, 512 + 131072), Slice(source, 512, 512 + 131072));
  EXPECT_EQ(Slice(ines, ines.size() - 128, 128), TitleBlockOf("Header Title"));
}

TEST_F(ConvertTest, TargetNamesKeepDirectoryAndTheStoredBaseName) {
  struct NameCase {
    const char* Directory;
    const char* OnDisk;
    const char* Argument;
    const char* Target;
  };
  // The first name has a dot inside its base, so just the last extension may be replaced. The
  // second is typed in capitals without an extension, and the target follows the spelling on disk.
  const NameCase cases[] = {
      {"roms", "roms/Dr. Mario (USA).nes", "roms/Dr. Mario (USA).nes", "roms/Dr. Mario (USA).ffe"},
      {"", "hero.nes", "HERO", "hero.ffe"},  // the loader adds the extension
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    if (*c.Directory) MakeDirectory(c.Directory);
    WriteFileBytes(c.OnDisk, MakeInes({1, 1, 0, 0, false, "", 0}));

    RunConvertWith(c.Argument);

    EXPECT_TRUE(PathExists(c.Target));
    EXPECT_TRUE(ScreenShows(std::string("FFE target file     ") + c.Target));
  }
}

TEST_F(ConvertTest, RefusalsCreateNoFileAndChangeNothing) {
  struct RefusalCase {
    const char* OnDisk;
    Bytes Content;
    const char* Argument;
    const char* Message;
  };
  const Bytes ines = MakeInes({1, 0, 0, 0, false, "", 0});
  // The direction follows the content, not the extension: X.FFE holds an iNES image and Game.Nes
  // an FFE image, so each target name would equal its source's apart from case.
  const RefusalCase cases[] = {
      {"text.nes", Bytes(40, 'x'), "text.nes", "Not an iNES or FFE image file: text.nes"},
      {"X.FFE", ines, "./X.FFE", "Cannot write over the source file: ./X.FFE"},
      {"Game.Nes", MakeFfe(16384), "game.nes", "Cannot write over the source file: Game.Nes"},
      {"other.nes", ines, "missing", "Cannot open file: missing.nes"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    // A directory for this case alone, so the listing checked below can hold nothing from an
    // earlier case.
    MemoryDir own;
    WriteFileBytes(c.OnDisk, c.Content);

    ToolEnd end = RunConvertWith(c.Argument);

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_TRUE(Row(1).find("Error!") != std::string::npos);
    EXPECT_TRUE(Row(2).find(c.Message) != std::string::npos) << Row(2);
    // Comparing the whole listing catches a target or a temporary file under any name.
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{c.OnDisk});
    EXPECT_EQ(ReadFileBytes(c.OnDisk), c.Content);
  }
}

TEST_F(ConvertTest, APasofamiSetIsRefused) {
  WriteFileBytes("set.prm", Bytes(72, 'H'));
  WriteFileBytes("set.prg", PatternBytes(16384, 1));

  RunConvertWith("set.prm");

  EXPECT_TRUE(Row(2).find("Not an iNES or FFE image file: set.prm") != std::string::npos) << Row(2);
  // Checks the target names of both directions, since either would take the set's base name.
  EXPECT_FALSE(PathExists("set.ffe"));
  EXPECT_FALSE(PathExists("set.nes"));
}

// A write that fails part-way leaves no part of the new file behind: an old
// target keeps its bytes, and so does the source.
TEST_F(ConvertTest, WriteFailingDuringTheCopyLeavesTheOldTargetAndTheSourceIntact) {
  struct FaultCase {
    const char* Source;
    Bytes Content;
    const char* Target;
  };
  const FaultCase cases[] = {
      {"game.nes", MakeInes({2, 1, 0, 0, true, "Title", 0}), "game.ffe"},
      {"game.ffe", MakeFfe(3 * 16384, "Title"), "game.nes"},
  };
  for (const FaultCase& c : cases) {
    // Runs each direction with both ways of copying the data, as a failure has to be cleaned up
    // after either.
    for (bool inSystem : {true, false}) {
      SCOPED_TRACE(std::string(c.Source) + (inSystem ? ", copied by the system" : ", copied through the buffer"));
      MemoryDir own;
      WriteFileBytes(c.Source, c.Content);
      // The old target's size and filling match no output of the conversion, so even a partial
      // overwrite shows.
      WriteFileBytes(c.Target, Bytes(700, 0x77));
      FailingFileSystem files;
      // Refusing the range copy from its first call makes the tool fall back to reading and
      // writing through its own buffer.
      if (!inSystem) files.FailAfter(FileCall::CopyRange, 0, NotSupported);
      // Lets one write succeed before the failure, so the new file has already been begun when the
      // error comes.
      files.FailAfter(FileCall::Write, 1);

      ToolEnd end = RunConvertWith(c.Source, AnswerNo());
      // Lifts the write fault once the run is over, before the results are checked.
      files.FailAfter(FileCall::Write, -1);

      EXPECT_TRUE(end.Stopped);
      EXPECT_EQ(end.ExitCode, ExitFailed);
      EXPECT_NE(Row(2).find(std::string("Cannot write target file: ") + c.Target), std::string::npos) << Row(2);
      EXPECT_EQ(ReadFileBytes(c.Target), Bytes(700, 0x77));
      EXPECT_EQ(ReadFileBytes(c.Source), c.Content);
      EXPECT_EQ(DirectoryEntries().size(), 2u);  // no temporary file left
    }
  }
}

TEST_F(ConvertTest, EndsOnRow21BelowTheFullBar) {
  WriteFileBytes("game.nes", MakeInes({1, 1, 0, 0, false, "", 0}));

  RunConvertWith("game.nes");

  EXPECT_TRUE(ScreenShows("Convert iCartola to FFE Format"));
  ExpectFullPanel("FFE target file     game.ffe", "Converting...");
  ExpectEndingOnRow21();
}

TEST_F(ConvertTest, QuestionAfterFfeToInesOffersTheEditor) {
  struct AnswerCase {
    const char* Name;
    std::string Keys;
    bool Edits;
  };
  // Focus starts on Yes, so Enter alone accepts. Esc opens the editor too; of these answers just
  // No ends the run at the conversion's screen.
  const AnswerCase cases[] = {
      {"Yes", keys::Enter, true},
      {"Esc", keys::Esc, true},
      {"No", AnswerNo(), false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryDir own;
    WriteFileBytes("game.ffe", MakeFfe(2 * 16384));

    // The editor, once started, reads Esc when the script is used up and
    // leaves without saving.
    ToolEnd end = RunConvertWith("game.ffe", c.Keys);

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(ScreenShows("Edit a Cartola"), c.Edits);
    EXPECT_EQ(ScreenShows("Convert FFE Image to iNES Format"), !c.Edits);
    // The panel can be checked only after No, because the editor replaces it on the screen.
    if (!c.Edits) {
      ExpectFullPanel("iNES target file    game.nes", "Converting...");
      ExpectEndingOnRow21();
    }
    // Holds for every answer: the file is complete before the question, 16 + 32768 = 32784 bytes,
    // and leaving the editor unsaved keeps that size.
    EXPECT_EQ(ReadFileBytes("game.nes").size(), 16u + 2 * 16384u);
  }
}

}  // namespace

}  // namespace cartola
