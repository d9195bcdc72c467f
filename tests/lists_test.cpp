// The image lists: list lines byte for byte, the directory search, the walk
// over a directory in-process, the screen, the result messages and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_info.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/stop.h"
#include "support/failing_file_system.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/list_format.h"

namespace cartola {

namespace {

// Checks the image list on two levels: the functions that build its lines, fed with image facts
// made in memory, and the whole list tool, run in-process over a directory of files. The constants
// here are the expected frame lines, and both levels compare against them. A tool test writes its
// files, calls RunList and only then reads the list file and the console, which hold the result of
// the latest run. FailingFileSystem stands between the tool and the files where a test counts file
// calls or makes them fail.
const std::string DetailedTop8 =
    std::string("──────────────┬────────────────────────┬───────┬───────┬─────┬─────┬─────┬─────");
const std::string DetailedHeaderRule8 =
    std::string("──────────────┼────────────────────────┼───────┼───────┼─────┼─────┼─────┼─────");
const std::string DetailedBottom8 =
    std::string("──────────────┴────────────────────────┴───────┴───────┴─────┴─────┴─────┴─────");
const std::string DetailedHeader8 =
    std::string(" Filename     │ Title                  │ PRG   │ CHR   │ Bnk │ Mir │ Bat │ Trn ");
// In 7 bits the top, header and bottom rules are the same text, so one constant serves for all
// three.
const std::string DetailedRule7 = "--------------+------------------------+-------+-------+-----+-----+-----+-----";
const std::string DetailedHeader7 = " Filename     | Title                  | PRG   | CHR   | Bnk | Mir | Bat | Trn ";
// Both lists are 79 columns wide. The detailed one has columns of 14, 24, 7, 7 and four times 5
// with 7 separators; the simple one has 14, 56 and 7 with 2 separators.
const std::string SimpleTop8 =
    std::string("──────────────┬────────────────────────────────────────────────────────┬───────");
const std::string SimpleHeaderRule8 =
    std::string("──────────────┼────────────────────────────────────────────────────────┼───────");
const std::string SimpleBottom8 =
    std::string("──────────────┴────────────────────────────────────────────────────────┴───────");
const std::string SimpleHeader8 =
    std::string(" Filename     │ Title                                                  │ Size  ");
const std::string SimpleRule7 = "--------------+--------------------------------------------------------+-------";
const std::string SimpleHeader7 = " Filename     | Title                                                  | Size  ";
const std::string CreditLine = "This list was created using `Cartola v3.40'";
const std::string AddressLine = std::string(45, ' ') + "http://cartola.example.org/";

// The third member, the width for file names, is left at its default, which gives the 14-column
// Filename column of the constants above.
constexpr ListStyle Detailed8 = {ListDetailed, true};
constexpr ListStyle Detailed7 = {ListDetailed, false};
constexpr ListStyle Simple8 = {ListSimple, true};
constexpr ListStyle Simple7 = {ListSimple, false};

// --- Lines ------------------------------------------------------------------

TEST(ListLines, RulesAndHeadersOfBothListsInBothModes) {
  EXPECT_EQ(ListRuleLine(Detailed8, RuleTop), DetailedTop8);
  EXPECT_EQ(ListRuleLine(Detailed8, RuleHeader), DetailedHeaderRule8);
  EXPECT_EQ(ListRuleLine(Detailed8, RuleBottom), DetailedBottom8);
  EXPECT_EQ(ListHeaderLine(Detailed8), DetailedHeader8);
  // The position of a rule must make no difference in 7 bits.
  for (ListRule rule : {RuleTop, RuleHeader, RuleBottom}) {
    EXPECT_EQ(ListRuleLine(Detailed7, rule), DetailedRule7);
    EXPECT_EQ(ListRuleLine(Simple7, rule), SimpleRule7);
  }
  EXPECT_EQ(ListHeaderLine(Detailed7), DetailedHeader7);
  EXPECT_EQ(ListRuleLine(Simple8, RuleTop), SimpleTop8);
  EXPECT_EQ(ListRuleLine(Simple8, RuleHeader), SimpleHeaderRule8);
  EXPECT_EQ(ListRuleLine(Simple8, RuleBottom), SimpleBottom8);
  EXPECT_EQ(ListHeaderLine(Simple8), SimpleHeader8);
  EXPECT_EQ(ListHeaderLine(Simple7), SimpleHeader7);
  // 20 is the width of the name itself; a blank on either side makes the column 22, which is 8
  // more than the usual 14.
  const ListStyle wide8 = {ListDetailed, true, 20};
  EXPECT_EQ(ListRuleLine(wide8, RuleTop), "────────" + DetailedTop8);
  // The first 14 bytes of the header are plain ASCII, so substr cuts exactly in front of the first
  // box character.
  EXPECT_EQ(ListHeaderLine(wide8), " Filename" + std::string(13, ' ') + DetailedHeader8.substr(14));
  // One more than the default width of 12 adds one dash.
  EXPECT_EQ(ListRuleLine({ListSimple, false, 13}, RuleBottom), "-" + SimpleRule7);
  EXPECT_EQ(ListCreditLine(), CreditLine);
  EXPECT_EQ(ListAddressLine(), AddressLine);
}

// Builds the facts of an iNES image without any file. FileSize is not set, so simple rows made
// from it show 0kb unless WithSize adds a size. The mapper is cut to 8 bits and must stay below
// 256.
ImageInfo Ines(int prg, int chr, int mapper, bool vertical, bool battery, bool trainer, const std::string& title) {
  ImageInfo info;
  info.Format = FormatInes;
  info.PrgPages = prg;
  info.ChrPages = chr;
  info.Mapper = static_cast<uint8_t>(mapper);
  info.Mirroring = vertical ? 1 : 0;
  info.Battery = battery;
  info.Trainer = trainer;
  info.Title = title;
  info.HasTitle = !title.empty();
  return info;
}

// Takes the facts by value and returns the changed copy, so calls can be nested within a table
// row.
ImageInfo WithFormat(ImageInfo info, ImageFormat format) {
  info.Format = format;
  return info;
}

ImageInfo WithSize(ImageInfo info, int32_t size) {
  info.FileSize = size;
  return info;
}

// Entry is the name as the directory gives it; ListRow takes it separately from the image facts.
struct RowCase {
  const char* Name;
  ListStyle Style;
  const char* Entry;
  ImageInfo Info;
  std::string Expected;
};

TEST(ListLines, RowsColumnByColumn) {
  const std::string title30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string title60 = title30 + "abcdefghijklmnopqrstuvwxyz4567";
  // 3 + 125 = 128 characters, a title block filled up with zero bytes.
  const std::string zeroPadded = std::string("Zed") + std::string(125, '\0');
  // Sizes are rounded down: 1023 bytes give 0kb and 40976 give 40kb. In the detailed list 64 x 16
  // is still 1024kb, but 129 x 8 = 1032 becomes 1mb and 255 x 16 = 4080 becomes 3mb; the simple
  // list stays with kb even at 20480. Titles are cut to their column, while long names, mapper
  // numbers and sizes are written in full and push the rest to the right. Names are measured in
  // characters, not bytes: the accented name has 12 bytes but gets 2 blanks after its 11
  // characters.
  const RowCase cases[] = {
      {"GAME.NES, mapper 4", Detailed8, "GAME.NES", Ines(8, 16, 4, true, true, false, "Game"),
       std::string(" GAME.NES     │                   Game │ 128kb │ 128kb │  #4 │ Vrt │ Yes │  No ")},
      {"7-bit, mapper 15, trainer", Detailed7, "a.nes", Ines(1, 0, 15, false, false, true, ""),
       " a.nes        |                        |  16kb |   0kb | #15 | Hor |  No | Yes "},
      {"FFE", Detailed8, "f.ffe", WithFormat(Ines(3, 0, 0, false, false, true, "F"), FormatFfe),
       std::string(" f.ffe        │                      F │  48kb │   0kb │ n/a │ n/a │ n/a │ Yes ")},
      {"Pasofami", Detailed8, "set.prm", WithFormat(Ines(2, 1, 0, true, true, false, "Paso"), FormatPasofami),
       std::string(" set.prm      │                   Paso │  32kb │   8kb │ n/a │ Vrt │ Yes │  No ")},
      {"title cut at 22", Detailed7, "t.nes", Ines(2, 1, 1, false, false, false, title30),
       " t.nes        | ABCDEFGHIJKLMNOPQRSTUV |  32kb |   8kb |  #1 | Hor |  No |  No "},
      {"zero bytes of a padded title written as spaces", Detailed7, "z.nes",
       Ines(2, 1, 0, false, false, false, zeroPadded),
       " z.nes        | Zed" + std::string(19, ' ') + " |  32kb |   8kb |  #0 | Hor |  No |  No "},
      {"three-digit mapper and 1008 KB push the row right", Detailed7, "wide.nes",
       Ines(63, 2, 100, true, false, false, "W"),
       " wide.nes     |                      W | 1008kb |  16kb | #100 | Vrt |  No |  No "},
      {"1024 KB and above", Detailed7, "big.nes", Ines(64, 255, 0, false, false, false, ""),
       " big.nes      |                        | 1024kb |   1mb |  #0 | Hor |  No |  No "},
      {"megabytes drop the remainder", Detailed7, "huge.nes", Ines(255, 129, 0, false, false, false, ""),
       " huge.nes     |                        |   3mb |   1mb |  #0 | Hor |  No |  No "},
      {"a name longer than its column", Detailed7, "A long file name.nes", Ines(1, 1, 0, false, false, false, ""),
       " A long file name.nes|                        |  16kb |   8kb |  #0 | Hor |  No |  No "},
      {"simple, 40,976 bytes", Simple8, "GAME.NES", WithSize(Ines(2, 1, 0, false, false, false, "Game"), 40976),
       std::string(" GAME.NES     │ Game                                                   │   40kb")},
      {"simple, title cut at 54", Simple7, "t.nes", WithSize(Ines(2, 1, 0, false, false, false, title60), 1023),
       " t.nes        | " + title60.substr(0, 54) + " |    0kb"},
      {"simple, FFE and a size wider than 4", Simple7, "f.ffe",
       WithSize(WithFormat(Ines(1, 0, 0, false, false, false, ""), FormatFfe), 20 * 1024 * 1024),
       " f.ffe        |                                                        | 20480kb"},
      {"a UTF-8 name padded by its columns", Simple8, "pok\xC3\xA9mon.nes", Ines(1, 0, 0, false, false, false, ""),
       " pok\xC3\xA9mon.nes  │" + std::string(56, ' ') + "│    0kb"},
      {"a UTF-8 name in 7 bits", Simple7, "pok\xC3\xA9mon.nes", Ines(1, 0, 0, false, false, false, ""),
       " pok?mon.nes  |" + std::string(56, ' ') + "|    0kb"},
      {"a name's control characters and invalid bytes", Simple8, "a\x1b[31m\n\xE9.nes",
       Ines(1, 0, 0, false, false, false, ""), " a?[31m??.nes │" + std::string(56, ' ') + "│    0kb"},
      {"title bytes as CP437 characters", Simple8, "t.nes",
       Ines(1, 0, 0, false, false, false, std::string("A\x01\x1b\x7f\xB3\x82\0Z", 8)),
       " t.nes        │ A☺←⌂│é Z" + std::string(46, ' ') + " │    0kb"},
      {"title bytes in 7 bits", Simple7, "t.nes",
       Ines(1, 0, 0, false, false, false, std::string("A\x01\x1b\x7f\xB3\x82\0Z", 8)),
       " t.nes        | A????? Z" + std::string(46, ' ') + " |    0kb"},
      {"a Filename column widened to 20",
       {ListSimple, false, 20},
       "a.nes",
       Ines(1, 0, 0, false, false, false, ""),
       " a.nes" + std::string(16, ' ') + "|" + std::string(56, ' ') + "|    0kb"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ListRow(c.Style, c.Entry, c.Info), c.Expected);
  }
}

// --- The directory search ---------------------------------------------------

TEST(DirectorySearchTest, AnEmptyDirectoryHasNoFirstFile) {
  MemoryDir dir;
  // A name that begins with a dot is not reported, so this directory counts as empty.
  WriteFileBytes(".only-hidden", Bytes(1, 'x'));
  DirectorySearch search;
  std::string name = "unchanged";
  EXPECT_FALSE(FindFirstFile(search, name));
  // Going on after a search that found nothing must simply fail again.
  EXPECT_FALSE(FindNextFile(search, name));
}

// --- The walk, in-process -----------------------------------------------------

ToolEnd RunList(const std::string& tool, const std::string& listFile) {
  // Runs the list tool by its command name. The case of the letter picks the characters, l for 8
  // bits and L for 7, and an added :s or :S picks the simple list.
  return RunToolToEnd({tool, listFile}, "", RunNamedTool);
}

// The list file's lines; every line must end in CR LF.
std::vector<std::string> ListLines(const std::string& path) {
  // Starts as false, so the check below passes only if CrLfLines reports that nothing follows the
  // last line end.
  bool whole = false;
  std::vector<std::string> lines = CrLfLines(path, &whole);
  EXPECT_TRUE(whole) << "text after the last CR LF";
  return lines;
}

// Screen characters as stored (code page 437), `length` cells from (column, row).
std::string ScreenCells(int column, int row, int length) {
  std::string cells;
  // One byte per cell: a frame character is a single \xBA here, while Row gives text in UTF-8.
  for (int i = 0; i < length; ++i) cells += static_cast<char>(CellChar(column + i, row));
  return cells;
}

// The banner window's part of a screen row (columns 3 to 78), trailing blanks removed.
std::string WindowRow(int row) {
  // 76 cells from column 3 reach column 78 and leave out the frame on both sides.
  std::string text = ScreenCells(3, row, 76);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The carriage return ends the title; the list shows only what is in front of it.
Bytes TitledInes(int prg, int chr, uint8_t flags6, uint8_t flags7, const std::string& title) {
  return MakeInes({prg, chr, flags6, flags7, true, title + "\r", 0});
}

class ListsTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so each one begins with a directory of
  // its own.
  MemoryDir Dir;
};

TEST_F(ListsTest, DetailedListOfTwoImagesAndATextFileInBothModes) {
  WriteFileBytes("GAME.NES", TitledInes(8, 16, 0x43, 0x00, "Game"));  // mapper 4, vertical, battery
  // 0x04 is the trainer bit, hence the Yes in the last column; without a title that column stays
  // blank.
  WriteFileBytes("other.nes", MakeInes({1, 0, 0x04, 0x00, false, "", 0}));
  WriteFileBytes("readme.txt", Bytes(100, 'r'));
  struct ModeCase {
    const char* Tool;
    std::vector<std::string> Expected;
  };
  const ModeCase cases[] = {
      {"l",
       {DetailedTop8, DetailedHeader8, DetailedHeaderRule8,
        std::string(" GAME.NES     │                   Game │ 128kb │ 128kb │  #4 │ Vrt │ Yes │  No "),
        std::string(" other.nes    │                        │  16kb │   0kb │  #0 │ Hor │  No │ Yes "), DetailedBottom8,
        "", CreditLine, AddressLine}},
      {"L",
       {DetailedRule7, DetailedHeader7, DetailedRule7,
        " GAME.NES     |                   Game | 128kb | 128kb |  #4 | Vrt | Yes |  No ",
        " other.nes    |                        |  16kb |   0kb |  #0 | Hor |  No | Yes ", DetailedRule7, "",
        CreditLine, AddressLine}},
  };
  // The second run finds the first run's list.txt in the directory. It must replace the file and
  // not count it, so the number of images stays 2.
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.Tool);
    ToolEnd end = RunList(c.Tool, "list.txt");

    // The tool ends through the program's stop, even on success, and RunToolToEnd reports that
    // together with the exit code.
    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(ListLines("list.txt"), c.Expected);
    EXPECT_EQ(WindowRow(9), "List complete. Added 2 images to list.");
  }
}

TEST_F(ListsTest, SimpleListOfTheSameDirectory) {
  WriteFileBytes("GAME.NES", MakeInes({2, 1, 0, 0, false, "", 0}));
  WriteFileBytes("readme.txt", Bytes(100, 'r'));

  RunList("L:S", "list.txt");

  const Bytes game = ReadFileBytes("GAME.NES");
  // 16 + 2 x 16384 + 8192 = 40976 bytes, shown as 40kb. The size is checked first so that a change
  // in MakeInes is not taken for a fault of the list.
  ASSERT_EQ(game.size(), 40976u);
  EXPECT_EQ(ListLines("list.txt"), (std::vector<std::string>{SimpleRule7, SimpleHeader7, SimpleRule7,
                                                             " GAME.NES     | " + std::string(54, ' ') + " |   40kb",
                                                             SimpleRule7, "", CreditLine, AddressLine}));
  // One image takes the singular.
  EXPECT_EQ(WindowRow(9), "List complete. Added 1 image to list.");
}

TEST_F(ListsTest, EveryKindOfEntryInOneDirectory) {
  WriteFileBytes("f.ffe", MakeFfe(3 * 16384, "Ffe\r"));
  // The set's .prm is the only one of its files that gets a row. The sizes in that row match the
  // .prg and .chr files, 32768 and 8192 bytes, and its title comes from the .nam file.
  const std::string prmLine = "V             E   C         X022A";
  WriteFileBytes("set.prm", Bytes(prmLine.begin(), prmLine.end()));
  WriteFileBytes("set.prg", PatternBytes(32768, 1));
  WriteFileBytes("set.chr", PatternBytes(8192, 2));
  WriteFileBytes("set.nam", {'P', 'a', 's', 'o', '\r', '\n'});
  WriteFileBytes("noext", Bytes(30, 't'));  // a text file, listed through noext.nes
  // Listed twice: once for itself and once for the text file noext, whose name leads to it when
  // .nes is added.
  WriteFileBytes("noext.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  WriteFileBytes("locked.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  MakeReadOnly("locked.nes");
  // Valid image content, yet it must not appear because of the dot in front of its name.
  WriteFileBytes(".hidden.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  // A directory with the name of an image is passed over.
  MakeDirectory("folder.nes");
  // Five bytes: the signature and a page count, but not the full 16-byte header, so it is not
  // listed.
  WriteFileBytes("short.nes", {0x4E, 0x45, 0x53, 0x1A, 1});

  RunList("L", "list.txt");

  const std::string plainRow = "|                        |  16kb |   8kb |  #0 | Hor |  No |  No ";
  // Rows come in byte order of the names, whatever the kind of image.
  EXPECT_EQ(ListLines("list.txt"),
            (std::vector<std::string>{DetailedRule7, DetailedHeader7, DetailedRule7,
                                      " f.ffe        |                    Ffe |  48kb |   0kb | n/a | n/a | n/a |  No ",
                                      " locked.nes   " + plainRow,  // only read, so read-only is no obstacle
                                      " noext        " + plainRow, " noext.nes    " + plainRow,
                                      " set.prm      |                   Paso |  32kb |   8kb | n/a | Vrt | Yes |  No ",
                                      DetailedRule7, "", CreditLine, AddressLine}));
  EXPECT_EQ(WindowRow(9), "List complete. Added 5 images to list.");
}

// The walk reads the directory once and finds every name in that listing:
// each file it looks at is opened once under its stored name (the list file
// too; a set's .prm once, its first line read through the same open file), a name the
// listing lacks not at all, and the directory is not read again although it
// has just changed. (The list file's own name is looked up before the walk,
// and again where the finished list takes it.)
TEST_F(ListsTest, TheWalkListsTheDirectoryOnceAndOpensOnlyWhatExists) {
  WriteFileBytes("GAME.NES", MakeInes({1, 1, 0, 0, false, "", 0}));
  WriteFileBytes("Other.Nes", MakeInes({1, 0, 0, 0, false, "", 0}));
  const std::string prmLine = "H                 M         X022A";
  WriteFileBytes("SET.PRM", Bytes(prmLine.begin(), prmLine.end()));
  WriteFileBytes("SET.PRG", PatternBytes(16384, 1));
  WriteFileBytes("DATA", Bytes(30, 'd'));  // looked up as DATA.nes, which is missing
  WriteFileBytes("README.TXT", Bytes(100, 'r'));
  // Put in place after the files are written, so that its counts cover the tool's run and not the
  // setup.
  FailingFileSystem files;

  RunList("L", "list.txt");

  // The list file's own name is looked up in the listing that is then held.
  EXPECT_EQ(files.Calls(FileCall::ListDirectory), 1);
  // The six files written above and the list file. A try at DATA.nes or a second look into any of
  // them would raise the number.
  EXPECT_EQ(files.Calls(FileCall::Open), 7);
  // Three heading lines, three images, and four lines from the bottom rule to the end.
  EXPECT_EQ(ListLines("list.txt").size(), 3u + 3u + 4u);
}

// Without an image no list is made; a file of the list's name stays as it was.
TEST_F(ListsTest, NoImageMakesNoListFile) {
  WriteFileBytes("readme.txt", Bytes(100, 'r'));
  for (const char* tool : {"l", "l:s"}) {
    SCOPED_TRACE(tool);
    ToolEnd end = RunList(tool, "list.txt");

    // Finding nothing is not a failure, so the exit code is still 0.
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(WindowRow(9), "No Nintendo images found!");
    // The first run must not leave an empty or partial list behind.
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"readme.txt"});

    // Now a file of that name exists, and the second run has to leave its ten bytes alone.
    WriteFileBytes("list.txt", Bytes(10, 'o'));
    RunList(tool, "list.txt");
    EXPECT_EQ(ReadFileBytes("list.txt"), Bytes(10, 'o'));
    // The next tool needs a directory without a list file again, or its own first check would
    // fail.
    RemoveFile("list.txt");
  }
}

TEST_F(ListsTest, TheScreenShowsSettingsProgressAndEndsBelowTheFrame) {
  WriteFileBytes("game.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  struct ScreenCase {
    const char* Tool;
    const char* Kind;
    const char* EightBit;
  };
  // Only the case of the first letter sets the 8-bit mode; the s may be written either way.
  const ScreenCase cases[] = {{"l", "Detailed", "On"}, {"L", "Detailed", "Off"}, {"l:s", "Simple", "On"},
                              {"l:S", "Simple", "On"}, {"L:S", "Simple", "Off"}, {"L:s", "Simple", "Off"}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.Tool);
    // The mixed-case name shows that the tool passes the name on as typed, to the screen and to
    // the file.
    RunList(c.Tool, "Out.Lst");

    // 19 characters centred on 80 columns: 30 columns in front, 31 behind.
    EXPECT_EQ(ScreenCells(31, 2, 19), "Make a Cartola List");
    EXPECT_EQ(WindowRow(4), "");
    EXPECT_EQ(WindowRow(5), std::string("Lift type           ") + c.Kind);
    EXPECT_EQ(WindowRow(6), std::string("8bit ASCII          ") + c.EightBit);
    EXPECT_EQ(WindowRow(7), "List text file      Out.Lst");
    EXPECT_EQ(WindowRow(8), "");
    EXPECT_EQ(WindowRow(9), "List complete. Added 1 image to list.");
    EXPECT_EQ(CellAttr(3, 5), 0x1B);   // labels light cyan on blue
    EXPECT_EQ(CellAttr(23, 5), 0x17);  // values light grey
    EXPECT_EQ(CellAttr(3, 9), 0x1F);   // the result in white
    // The frame ends on row 11; the row below is empty, and the cursor waits there in light grey
    // on black.
    EXPECT_EQ(Row(12), "");
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 12);
    EXPECT_EQ(TextAttribute(), 0x07);
    const std::vector<std::string> lines = ListLines("Out.Lst");
    ASSERT_FALSE(lines.empty());
    // A box character is 3 bytes in UTF-8, so the same three bytes hold either one of them or
    // three dashes.
    EXPECT_EQ(lines[0].substr(0, 3), std::string(c.EightBit) == "On" ? "─" : "---");
  }
}

TEST_F(ListsTest, TheProgressRowNeverWrapsALongName) {
  // 204 characters, far more than the 76 columns of the window. The file is no image, but the walk
  // still passes it.
  const std::string longName = std::string(200, 'n') + ".txt";
  WriteFileBytes(longName, Bytes(20, 'x'));

  RunList("l", "list.txt");

  EXPECT_EQ(WindowRow(10), "");               // nothing wrapped below the progress row
  EXPECT_EQ(ScreenCells(79, 9, 2), " \xBA");  // nor over the frame beside it
  // The bottom left corner, 3 bytes in UTF-8, is still in its place.
  EXPECT_EQ(Row(11).substr(0, 3), "╚");
}

TEST_F(ListsTest, AListFileThatCannotBeWrittenIsReported) {
  WriteFileBytes("game.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  // OkCreates and OkWrites are the numbers of calls that succeed before the failures begin: 0
  // fails the first call, -1 sets no limit.
  struct FailureCase {
    const char* Name;
    const char* ListFile;
    int OkCreates;
    int OkWrites;
  };
  // The list is passed on in chunks of 16 KB and at the close: a short list
  // is written at once when the file is closed.
  const FailureCase cases[] = {
      {"no such directory", "nodir/list.txt", -1, -1},
      {"create fails", "list.txt", 0, -1},
      {"writing at the close fails", "list.txt", -1, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made anew for each case, so that neither counts nor limits carry over.
    FailingFileSystem files;
    files.FailAfter(FileCall::Create, c.OkCreates);
    files.FailAfter(FileCall::Write, c.OkWrites);

    ToolEnd end = RunList("l", c.ListFile);

    // The limits are lifted as soon as the tool has ended, before anything is checked.
    files.FailAfter(FileCall::Create, -1);
    files.FailAfter(FileCall::Write, -1);
    EXPECT_TRUE(end.Stopped);
    EXPECT_EQ(end.ExitCode, ExitFailed);
    EXPECT_NE(ScreenAsPlainText().find(std::string("Cannot write list file: ") + c.ListFile), std::string::npos);
    // The message of success must not appear next to the error.
    EXPECT_EQ(ScreenAsPlainText().find("List complete."), std::string::npos);
  }
}

// A long list goes out in chunks while the walk goes on; a later chunk that
// fails is reported all the same.
TEST_F(ListsTest, AChunkOfALongListThatFailsIsReported) {
  // A bare header that promises one program page. The file has no page data, yet the list accepts
  // it, which keeps 300 images small.
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Starting at 1000 gives all names the same length. A row has 79 characters, 7 of them box
  // characters of 3 bytes, so with its line end it takes 95 bytes; 300 rows make 28500, more than
  // one 16 KB chunk.
  for (int i = 0; i < 300; ++i) WriteFileBytes("g" + std::to_string(1000 + i) + ".nes", header);
  FailingFileSystem files;
  // The first chunk succeeds and the second write fails.
  files.FailAfter(FileCall::Write, 1);

  ToolEnd end = RunList("l", "list.txt");

  files.FailAfter(FileCall::Write, -1);
  EXPECT_TRUE(end.Stopped);
  EXPECT_NE(ScreenAsPlainText().find("Cannot write list file: list.txt"), std::string::npos);
  EXPECT_GE(files.Calls(FileCall::Write), 2);  // the first chunk went out during the walk
  EXPECT_FALSE(PathExists("list.txt"));        // and nothing of the list stays
  // Just the images: neither the list nor a temporary file is left among them.
  EXPECT_EQ(DirectoryEntries().size(), 300u);
}

}  // namespace

}  // namespace cartola
