// Tools v and o in-process: the header file's bytes, the writes into the
// image, the refusals before anything is written, and the screens they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/stop.h"
#include "support/failing_file_system.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

// The first argument is the tool's letter. The tool runs inside the test's process, so its screen
// can still be read after it has ended.
ToolEnd RunTool(const std::vector<std::string>& arguments) { return RunToolToEnd(arguments, "", RunNamedTool); }

ToolEnd SaveHeader(const std::string& image) { return RunTool({"v", image}); }

ToolEnd LoadHeader(const std::string& image, const std::string& header) { return RunTool({"o", image, header}); }

// Searches the whole screen wherever the text stands; tests that care about the place use CellChar
// or Row.
bool ScreenShows(const std::string& text) { return ScreenAsPlainText().find(text) != std::string::npos; }

// Nothing is checked here: from + length must not go past the end of `bytes`.
Bytes Slice(const Bytes& bytes, size_t from, size_t length) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

Bytes Join(const Bytes& first, const Bytes& second) {
  Bytes joined = first;
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

// An iNES image whose header bytes 7 to 15 hold values the loader ignores.
Bytes InesWithOddHeader(bool withTitle, const std::string& title = "Stored Title") {
  // Two 16 KB pages and one 8 KB page make 40960 bytes of data. The loop then sets bytes 8 to 15
  // to 0xA8 to 0xAF, so a tool that rebuilt the header from the fields it understands, instead of
  // copying it, would be caught.
  Bytes image = MakeInes({2, 1, 0x13, 0x47, withTitle, title, 0});
  for (int i = 8; i < 16; ++i) image[i] = static_cast<uint8_t>(0xA0 + i);
  return image;
}

// Gives 16 bytes without a title and 16 + 128 = 144 with one. The values from byte 7 on differ
// from those of InesWithOddHeader, so a test can tell whose header ended up in the image.
Bytes HeaderFile(uint8_t prg, uint8_t chr, uint8_t flags6, const std::string* title = nullptr) {
  Bytes header = {0x4E, 0x45, 0x53, 0x1A, prg, chr, flags6, 0x30, 1, 2, 3, 4, 5, 6, 7, 8};
  return title ? Join(header, TitleBlockOf(*title)) : header;
}

// Every test gets a fresh MemoryDir, so names such as game.nes can be used again without files
// carried over from another test.
class HeaderFilesTest : public ::testing::Test {
 protected:
  MemoryDir Dir;
};

TEST_F(HeaderFilesTest, SaveCopiesTheHeaderAsStoredAndTheTitleWhenThereIsOne) {
  // The order matters: the titled round leaves a 144-byte game.hdr, and the untitled one must
  // replace it whole, leaving 16 bytes and no rest of the old title.
  for (bool withTitle : {true, false}) {
    SCOPED_TRACE(withTitle ? "with title" : "without title");
    const Bytes image = InesWithOddHeader(withTitle);
    WriteFileBytes("game.nes", image);

    ToolEnd end = SaveHeader("game.nes");

    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);
    Bytes expected = Slice(image, 0, 16);
    if (withTitle) expected = Join(expected, TitleBlockOf("Stored Title"));
    EXPECT_EQ(ReadFileBytes("game.hdr"), expected);
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

TEST_F(HeaderFilesTest, SaveShowsBannerTablePanelAndEndsOnRow21) {
  WriteFileBytes("game.nes", InesWithOddHeader(true));

  SaveHeader("game.nes");

  EXPECT_TRUE(ScreenShows("Save iCartola Header"));
  EXPECT_TRUE(ScreenShows("Filename            game.nes ("));
  EXPECT_TRUE(ScreenShows("iNES header file    game.hdr"));
  EXPECT_TRUE(ScreenShows("Saving iNES header to disk..."));
  EXPECT_EQ(CellChar(10, 18), 0xDB);  // the bar is filled
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 21);
  EXPECT_EQ(TextAttribute(), 0x07);
}

TEST_F(HeaderFilesTest, SaveDerivesTheNameFromTheImagesDirectoryAndBaseName) {
  MakeDirectory("Roms");
  WriteFileBytes("Roms/Game.NES", InesWithOddHeader(false));

  SaveHeader("Roms/Game.NES");

  // The new ending is a lower-case .hdr whatever the case of the old one, while the folder and the
  // base name keep theirs.
  EXPECT_EQ(ReadFileBytes("Roms/Game.hdr").size(), 16u);
  EXPECT_TRUE(ScreenShows("iNES header file    Roms/Game.hdr"));
}

TEST_F(HeaderFilesTest, SaveRefusesAnImageThatIsItsOwnHeaderFile) {
  const Bytes image = InesWithOddHeader(true);
  // For x.hdr the derived name is the image's own. For X.HDR it is X.hdr, which differs only in
  // case and must be refused all the same.
  for (const char* name : {"x.hdr", "X.HDR"}) {
    SCOPED_TRACE(name);
    // Both spellings go, so the file from the previous round cannot be matched in place of the one
    // this round writes.
    RemoveFile(Dir.Path + "/x.hdr");
    RemoveFile(Dir.Path + "/X.HDR");
    WriteFileBytes(name, image);

    ToolEnd end = SaveHeader(name);

    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_TRUE(ScreenShows(std::string("Cannot write over the source file: ") + name));
    EXPECT_EQ(ReadFileBytes(name), image);
  }
}

// With a title, loading puts the same 128 bytes back in their place instead of appending a second
// block; without one, nothing may be added.
TEST_F(HeaderFilesTest, SaveThenLoadLeavesTheImageUnchanged) {
  for (bool withTitle : {true, false}) {
    SCOPED_TRACE(withTitle ? "with title" : "without title");
    const Bytes image = InesWithOddHeader(withTitle);
    WriteFileBytes("game.nes", image);

    SaveHeader("game.nes");
    ToolEnd end = LoadHeader("game.nes", "game.hdr");

    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

TEST_F(HeaderFilesTest, LoadWritesTheHeaderAndReplacesOrAppendsTheTitle) {
  const std::string newTitle = "New Title";
  struct LoadCase {
    const char* Name;
    bool ImageHasTitle;
    bool FileHasTitle;
  };
  const LoadCase cases[] = {
      {"16 bytes into a titled image", true, false},
      {"16 bytes into an untitled image", false, false},
      {"144 bytes into a titled image", true, true},
      {"144 bytes into an untitled image", false, true},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes image = InesWithOddHeader(c.ImageHasTitle);
    // The header declares the data the image holds, so the title's place is
    // the old title's, or the end.
    const Bytes header = HeaderFile(2, 1, 0x21, c.FileHasTitle ? &newTitle : nullptr);
    WriteFileBytes("game.nes", image);
    WriteFileBytes("new.hdr", header);

    ToolEnd end = LoadHeader("game.nes", "new.hdr");

    EXPECT_EQ(end.ExitCode, 0);
    // Everything behind the first 16 bytes stays as it was, including the image's own title when
    // the header file brings none.
    Bytes expected = Join(Slice(header, 0, 16), Slice(image, 16, image.size() - 16));
    // A new title takes the old one's place, so the old 128 bytes go first. The titled image stays
    // at 41104 bytes, while the untitled one grows from 40976 to 41104.
    if (c.FileHasTitle && c.ImageHasTitle) expected.resize(expected.size() - 128);
    if (c.FileHasTitle) expected = Join(expected, TitleBlockOf(newTitle));
    EXPECT_EQ(ReadFileBytes("game.nes"), expected);
    EXPECT_EQ(ReadFileBytes("new.hdr"), header);
  }
}

TEST_F(HeaderFilesTest, LoadShowsTheOldHeaderAndTheHeaderFileAsTyped) {
  WriteFileBytes("game.nes", InesWithOddHeader(false));
  // Declares 1 and 3 pages where the image has 2 and 1, so the "2 x 16kb pages" expected below can
  // come only from the header being replaced.
  WriteFileBytes("New.Hdr", HeaderFile(1, 3, 0x21));

  LoadHeader("game.nes", "New.Hdr");

  EXPECT_TRUE(ScreenShows("Load iCartola Header"));
  EXPECT_TRUE(ScreenShows("32768 bytes (2 x 16kb pages)"));
  EXPECT_TRUE(ScreenShows("iNES header file    New.Hdr"));
  EXPECT_TRUE(ScreenShows("Writing new iNES header to image..."));
  EXPECT_EQ(CellChar(10, 18), 0xDB);
  EXPECT_EQ(CursorY(), 21);
}

TEST_F(HeaderFilesTest, LoadRefusesAnInvalidHeaderFileBeforeTouchingTheImage) {
  Bytes wrongSignature = HeaderFile(1, 1, 0);
  wrongSignature[3] = 0x1B;
  const Bytes full = Join(HeaderFile(1, 1, 0), TitleBlockOf("T"));
  // Only 16 and 144 bytes are valid lengths. The cases are one byte too few, one too many for a
  // bare header, one too many for a titled one, and both valid lengths with a wrong fourth
  // signature byte.
  const std::vector<Bytes> invalid = {Slice(full, 0, 15), Slice(full, 0, 17), Join(full, {0}), wrongSignature,
                                      Join(wrongSignature, TitleBlockOf("T"))};
  const Bytes image = InesWithOddHeader(true);
  for (const Bytes& header : invalid) {
    SCOPED_TRACE(header.size());
    WriteFileBytes("game.nes", image);
    WriteFileBytes("bad.hdr", header);

    ToolEnd end = LoadHeader("game.nes", "bad.hdr");

    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_TRUE(ScreenShows("Invalid iNES header file!"));
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

// The view would claim data the file does not hold: refused, both sizes named.
TEST_F(HeaderFilesTest, LoadRefusesAHeaderThatDeclaresMoreThanTheImageHolds) {
  const Bytes image = InesWithOddHeader(true);  // 16 + 40960 + 128 bytes
  // The sums are 16 + 8 * 16384 + 8192 = 139280, 16 + 2 * 16384 + 2 * 8192 = 49168, and 16 + 40960
  // + 512 = 41488, where flag 0x04 declares a 512-byte trainer. The last is just 384 bytes more
  // than the image holds: its title counts as held bytes but does not make up for the trainer.
  const std::vector<Bytes> headers = {HeaderFile(8, 1, 0), HeaderFile(2, 2, 0), HeaderFile(2, 1, 0x04)};
  const char* const declared[] = {"139280", "49168", "41488"};
  for (size_t i = 0; i < headers.size(); ++i) {
    SCOPED_TRACE(declared[i]);
    WriteFileBytes("game.nes", image);
    WriteFileBytes("big.hdr", headers[i]);

    ToolEnd end = LoadHeader("game.nes", "big.hdr");

    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_TRUE(
        ScreenShows(std::string("The header declares ") + declared[i] + " bytes, the image holds 41104 bytes: big.hdr"))
        << ScreenAsPlainText();
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

TEST_F(HeaderFilesTest, LoadRefusesAHeaderFileThatCannotBeOpened) {
  MakeDirectory("dir.hdr");
  const Bytes image = InesWithOddHeader(false);
  // A missing file and a folder get the same message, which repeats the name as it was typed.
  for (const char* header : {"Missing.HDR", "dir.hdr"}) {
    SCOPED_TRACE(header);
    WriteFileBytes("game.nes", image);

    ToolEnd end = LoadHeader("game.nes", header);

    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_TRUE(ScreenShows(std::string("Cannot open file: ") + header));
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

// The header file is only read, so a read-only one serves; the image is
// written into, so a read-only one is refused before anything is read.
TEST_F(HeaderFilesTest, LoadReadsAReadOnlyHeaderFileAndRefusesAReadOnlyImage) {
  WriteFileBytes("Locked.HDR", HeaderFile(1, 1, 0));
  MakeReadOnly("Locked.HDR");
  WriteFileBytes("game.nes", InesWithOddHeader(false));
  // This header declares 16 + 16384 + 8192 = 24592 bytes, less than the 40976 in the image.
  // Declaring too little is accepted; declaring too much is what gets refused.
  EXPECT_EQ(LoadHeader("game.nes", "Locked.HDR").ExitCode, ExitDone);
  EXPECT_EQ(Slice(ReadFileBytes("game.nes"), 0, 16), Slice(HeaderFile(1, 1, 0), 0, 16));

  const Bytes image = InesWithOddHeader(false);
  WriteFileBytes("ro.nes", image);
  MakeReadOnly("ro.nes");
  EXPECT_EQ(LoadHeader("ro.nes", "Locked.HDR").ExitCode, ExitFailed);
  EXPECT_TRUE(ScreenShows("Cannot open file: ro.nes"));
  EXPECT_EQ(ReadFileBytes("ro.nes"), image);

  // Saving the header of a read-only image only reads it; a read-only header
  // file in the way is not replaced.
  EXPECT_EQ(SaveHeader("ro.nes").ExitCode, ExitDone);
  EXPECT_EQ(ReadFileBytes("ro.hdr"), Slice(image, 0, 16));
  // Saving again over a writable ro.hdr succeeds, which shows that the failure below comes from
  // the permission and not from the file being there already.
  EXPECT_EQ(SaveHeader("ro.nes").ExitCode, ExitDone);
  MakeReadOnly("ro.hdr");
  EXPECT_EQ(SaveHeader("ro.nes").ExitCode, ExitFailed);
  EXPECT_TRUE(ScreenShows("Cannot write target file: ro.hdr"));
}

TEST_F(HeaderFilesTest, BothToolsRefuseEverythingButInes) {
  WriteFileBytes("game.ffe", MakeFfe(16384, "Title"));
  WriteFileBytes("set.prm", Bytes(72, 'H'));
  WriteFileBytes("set.prg", Bytes(16384, 1));
  WriteFileBytes("notes.txt", Bytes(40, 'x'));
  WriteFileBytes("good.hdr", HeaderFile(1, 1, 0));
  struct RefusalCase {
    const char* Argument;
    const char* Message;
  };
  // A name without an extension is tried with .nes added, and the message shows the name that was
  // tried.
  const RefusalCase cases[] = {
      {"game.ffe", "Not an iNES image file: game.ffe"},
      {"set.prm", "Not an iNES image file: set.prm"},
      {"notes.txt", "Not an iNES image file: notes.txt"},
      {"Missing", "Cannot open file: Missing.nes"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    const Bytes before = ReadFileBytes(c.Argument);

    SaveHeader(c.Argument);
    EXPECT_TRUE(ScreenShows(c.Message));
    LoadHeader(c.Argument, "good.hdr");
    EXPECT_TRUE(ScreenShows(c.Message));

    EXPECT_EQ(ReadFileBytes(c.Argument), before);
    // A refused save must not leave an empty or partial header file behind.
    EXPECT_FALSE(PathExists(fs::path(c.Argument).replace_extension(".hdr").string()));
  }
}

TEST_F(HeaderFilesTest, LoadWithTwoOrFourArgumentsShowsTheUsageScreen) {
  const Bytes image = InesWithOddHeader(false);
  WriteFileBytes("game.nes", image);
  WriteFileBytes("good.hdr", HeaderFile(1, 1, 0));
  // The tool's letter counts as an argument, so three are right. Both files exist and are valid,
  // which leaves the number of arguments as the sole reason to refuse.
  const std::vector<std::vector<std::string>> commandLines = {{"o", "game.nes"},
                                                              {"o", "game.nes", "good.hdr", "extra"}};
  for (const auto& arguments : commandLines) {
    SCOPED_TRACE(arguments.size());

    ToolEnd end = RunTool(arguments);

    EXPECT_EQ(end.ExitCode, ExitWrongCommandLine);
    EXPECT_TRUE(ScreenShows("Cartola Usage Screen"));
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

TEST_F(HeaderFilesTest, AFailedWriteIsReportedAndEndsNormally) {
  const Bytes image = InesWithOddHeader(true);
  WriteFileBytes("game.nes", image);
  FailingFileSystem files;
  // Armed after the image is written, so that the setup's own write goes through and the tool's
  // first one fails.
  files.FailAfter(FileCall::Write, 0);

  ToolEnd end = SaveHeader("game.nes");
  // Switched off again before the checks that follow.
  files.FailAfter(FileCall::Write, -1);

  // The tool must end in the ordinary way with a failure code, with its message on the screen and
  // the source image untouched.
  EXPECT_TRUE(end.Stopped);
  EXPECT_EQ(end.ExitCode, ExitFailed);
  EXPECT_NE(Row(2).find("Cannot write target file: game.hdr"), std::string::npos) << Row(2);
  EXPECT_EQ(ReadFileBytes("game.nes"), image);
}

}  // namespace

}  // namespace cartola
