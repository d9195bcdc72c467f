// The view tool in-process: banner, table rows of each layout, refusals, and
// where the cursor and attribute are left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/in_process.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Runs the tool against image files made for each case and judges it by the character cells and
// attributes left on the screen. A test sets up a MemoryDir, writes its files, calls View, and
// then reads rows back through WindowRow or Row. Nothing is returned but a success flag, so the
// screen is the only evidence of what was viewed. Expected rows are written without their
// right-hand blanks where convenient, since Padded fills them to the full window width before
// comparing.
constexpr int WindowLeft = 3;
constexpr int WindowWidth = 76;

// Columns 3 to 78 of a row (the banner's text window), zero bytes as blanks.
std::string WindowRow(int row) {
  // The result is always 76 characters, whatever the row holds, so a comparison also catches stray
  // text to the right of the expected words. Mapping zero to a blank means a cell never written
  // and a written space compare equal.
  std::string text;
  for (int column = WindowLeft; column < WindowLeft + WindowWidth; ++column) {
    uint8_t ch = CellChar(column, row);
    text += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return text;
}

// The text must not exceed 76 characters: the subtraction is unsigned, so a longer one would ask
// for an enormous run of blanks. The longest bank mode row is exactly 76 (20 for the label, 56 for
// the value) and gets none.
std::string Padded(const std::string& text) { return text + std::string(WindowWidth - text.size(), ' '); }

// An empty string in the list demands a blank row. EXPECT rather than ASSERT lets one run report
// every row that differs.
void ExpectRows(int firstRow, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = firstRow + static_cast<int>(i);
    EXPECT_EQ(WindowRow(row), Padded(rows[i])) << "screen row " << row;
  }
}

bool View(const std::vector<std::string>& arguments) { return RunInProcess(arguments, "", RunNamedTool); }

// The mirroring letter lands at offset 0 and the battery letter at offset 14, after 13 blanks. The
// whole text is 72 bytes (35 + 36 + the closing 0x1A), which counts towards the size the Pasofami
// test expects.
Bytes PasofamiPrm(char mirroring, char battery) {
  std::string text = std::string(1, mirroring) + std::string(13, ' ') + battery +
                     "   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";
  return Bytes(text.begin(), text.end());
}

TEST(ViewTool, InesImageRowByRow) {
  MemoryDir dir;
  // The size shown, 41104, is 16 header bytes + 32768 program + 8192 character + 128 for the title
  // block. Bit 0 of the third value gives vertical mirroring.
  WriteFileBytes("game.nes", MakeInes({2, 1, 0x01, 0x00, true, "Hello World", 0}));
  ASSERT_TRUE(View({"game.nes"}));
  EXPECT_EQ(WindowRow(2), Padded(std::string(25, ' ') + "View Cartola Information"));
  ExpectRows(4, {
                    "Filename            game.nes (41104 bytes)",
                    "Image title         Hello World",
                    "Image format        iNES composite",
                    "Program size        32768 bytes (2 x 16kb pages)          ",
                    "Character size      8192 bytes (1 x 8kb pages)     ",
                    "Mirroring           Vertical  ",
                    "Bank mode           0 No mapper [All 32kB ROM + 8kB VROM games]             ",
                    "Battery backup      (none) ",
                    "Trainer             (none) ",
                    "Four-screen VRAM    (none)       ",
                    "",
                });
  EXPECT_EQ(CellChar(1, 15), 0xC8);  // the panel's bottom-left corner
  EXPECT_EQ(Row(16), "");
}

TEST(ViewTool, InesFlagsEmptyRomsAndNoTitle) {
  MemoryDir dir;
  // Battery, trainer and four-screen; no pages at all, so no title either.
  WriteFileBytes("flags.nes", MakeInes({0, 0, 0x0E, 0x00, false, "", 0}));
  // The 528 bytes are the 16-byte header and the 512-byte trainer. In 0x0E bits 1, 2 and 3 are
  // set, and the clear bit 0 gives horizontal mirroring.
  ASSERT_TRUE(View({"flags.nes"}));
  ExpectRows(4, {
                    "Filename            flags.nes (528 bytes)",
                    "Image title         (none)",
                    "Image format        iNES composite",
                    "Program size        0 bytes (0 x 16kb pages)          ",
                    "Character size      (none)                        ",
                    "Mirroring           Horizontal ",
                    "Bank mode           0 No mapper [All 32kB ROM + 8kB VROM games]             ",
                    "Battery backup      In use",
                    "Trainer             In use",
                    "Four-screen VRAM    Layout in use",
                });
}

TEST(ViewTool, BankModeTexts) {
  struct Case {
    int Mapper;
    const char* Text;
  };
  // Mappers 13 and 200 have no description, so just the number is expected.
  const Case cases[] = {
      {0, "0 No mapper [All 32kB ROM + 8kB VROM games]             "},
      {12, "12 FFE F6xxx [F6xxx games off FFE CDROM]                "},
      {13, "13                                                      "},
      {34, "34 32kB ROM switch [ImpossibleMission2 and DeadlyTowers]"},
      {200, "200                                                     "},
  };
  for (const Case& c : cases) {
    MemoryDir dir;
    // The mapper number is split over two header bytes: its low four bits go to the top of the
    // first, its high four stay at the top of the second. For 200 (0xC8) that gives 0x80 and 0xC0.
    uint8_t flags6 = static_cast<uint8_t>((c.Mapper & 0x0F) << 4);
    uint8_t flags7 = static_cast<uint8_t>(c.Mapper & 0xF0);
    WriteFileBytes("m.nes", MakeInes({1, 0, flags6, flags7, false, "", 0}));
    ASSERT_TRUE(View({"m.nes"}));
    EXPECT_EQ(WindowRow(10), Padded(std::string("Bank mode           ") + c.Text)) << "mapper " << c.Mapper;
  }
}

TEST(ViewTool, LongTitleShowsItsFirst55Characters) {
  MemoryDir dir;
  std::string title;
  for (int i = 0; i < 100; ++i) title += static_cast<char>('a' + i % 26);
  WriteFileBytes("long.nes", MakeInes({1, 0, 0, 0, true, title, 0}));
  ASSERT_TRUE(View({"long.nes"}));
  // Values start at column 23, so 55 characters end at column 77 and leave column 78 blank.
  EXPECT_EQ(WindowRow(5), Padded("Image title         " + title.substr(0, 55)));
}

TEST(ViewTool, FfeImageShowsEightRows) {
  MemoryDir dir;
  WriteFileBytes("game.ffe", MakeFfe(2 * 16384, "FFE Title"));
  ASSERT_TRUE(View({"game.ffe"}));
  // Unlike iNES there is no bank mode or four-screen row, so battery follows mirroring directly.
  // The size is 32768 + 512 bytes.
  ExpectRows(4, {
                    "Filename            game.ffe (33280 bytes)",
                    "Image title         FFE Title",
                    "Image format        FFE composite ",
                    "Program size        32768 bytes (2 x 16kb pages)          ",
                    "Character size      (none)                        ",
                    "Mirroring           Horizontal ",
                    "Battery backup      (none) ",
                    "Trainer             (none) ",
                    "",
                    "",
                });
}

TEST(ViewTool, PasofamiSetShowsEightRows) {
  MemoryDir dir;
  WriteFileBytes("set.prm", PasofamiPrm('V', 'E'));
  // The 512 bytes beyond a whole 16 kB page are reported as a trainer and left out of the program
  // size.
  WriteFileBytes("set.prg", PatternBytes(16384 + 512, 1));
  WriteFileBytes("set.chr", PatternBytes(2 * 8192, 2));
  WriteFileBytes("set.nam", Bytes{'P', 'a', 's', 'o', ' ', 'T', 'i', 't', 'l', 'e', '\r', '\n'});
  ASSERT_TRUE(View({"set.prm"}));
  // The size is the sum of the four files: 72 + 16896 + 16384 + 12 = 33364. The title comes
  // without its line ending.
  ExpectRows(4, {
                    "Filename            set.prm (33364 bytes)",
                    "Image title         Paso Title",
                    "Image format        Pasofami split",
                    "Program size        16384 bytes (1 x 16kb pages)          ",
                    "Character size      16384 bytes (2 x 8kb pages)     ",
                    "Mirroring           Vertical  ",
                    "Battery backup      In use",
                    "Trainer             In use",
                    "",
                });
}

TEST(ViewTool, Colours) {
  MemoryDir dir;
  WriteFileBytes("game.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  ASSERT_TRUE(View({"game.nes"}));
  EXPECT_EQ(CellAttr(28, 2), 0x1E);  // caption: yellow on blue
  for (int row = 4; row <= 13; ++row) {
    EXPECT_EQ(CellAttr(3, row), 0x1B) << "label, row " << row;   // light cyan on blue
    EXPECT_EQ(CellAttr(23, row), 0x17) << "value, row " << row;  // light grey on blue
    // Only the background half is compared, as the cell may be blank and its foreground would not
    // show.
    EXPECT_EQ(CellAttr(78, row) & 0xF0, 0x10) << "row end, row " << row;
  }
}

TEST(ViewTool, WhichArgumentIsViewed) {
  // The second argument is viewed when there is one, otherwise the first. Only b.nes exists, so
  // picking a.nes or c.nes would fail; "B" also has to find it without case or extension.
  const std::vector<std::vector<std::string>> commandLines = {
      {"b.nes"}, {"a.nes", "b.nes"}, {"a.nes", "b.nes", "c.nes"}, {"w", "b.nes"}, {"W", "B"}};
  for (const auto& arguments : commandLines) {
    MemoryDir dir;
    WriteFileBytes("b.nes", MakeInes({1, 0, 0, 0, false, "", 0}));
    ASSERT_TRUE(View(arguments));
    EXPECT_EQ(WindowRow(4), Padded("Filename            b.nes (16400 bytes)"))
        << arguments.size() << " arguments, first " << arguments[0];
  }
}

TEST(ViewTool, Refusals) {
  struct Case {
    std::string Argument;
    std::string OnDisk;  // file written before the run, "" for none
    Bytes Content;
    std::string Message;
  };
  // These 20 bytes are longer than a 16-byte iNES header, so this case is refused for its content,
  // not its length.
  const Bytes text = {'j', 'u', 's', 't', ' ', 's', 'o', 'm', 'e', ' ',
                      't', 'e', 'x', 't', ' ', 'h', 'e', 'r', 'e', '\n'};
  const std::vector<Case> cases = {
      {"GAME", "", {}, "File not found: GAME.nes"},
      // Found and opened, but too short for any header: no image, not missing.
      {"Short.NES", "short.nes", Bytes(15, 'x'), "Not a Nintendo image file: short.nes"},
      {"empty.nes", "empty.nes", {}, "Not a Nintendo image file: empty.nes"},
      {"Notes.TXT", "notes.txt", text, "Not a Nintendo image file: notes.txt"},
  };
  for (const Case& c : cases) {
    MemoryDir dir;
    if (!c.OnDisk.empty()) WriteFileBytes(c.OnDisk, c.Content);
    // The run reports true for a refusal as well, so the message has to be looked for on the
    // screen.
    ASSERT_TRUE(View({c.Argument}));
    EXPECT_NE(Row(1).find("Error!"), std::string::npos) << c.Argument;
    EXPECT_NE(Row(2).find(c.Message), std::string::npos) << Row(2);
    EXPECT_EQ(Row(4), "") << "the banner is gone";
  }
}

TEST(ViewTool, LeavesCursorBelowThePanelInLightGreyOnBlack) {
  MemoryDir dir;
  WriteFileBytes("game.nes", MakeInes({1, 0, 0, 0, false, "", 0}));
  ASSERT_TRUE(View({"game.nes"}));
  TextWindow window = CurrentTextWindow();
  EXPECT_EQ(window.Left, 1);
  EXPECT_EQ(window.Top, 1);
  EXPECT_EQ(window.Right, 80);
  EXPECT_EQ(window.Bottom, 25);
  EXPECT_EQ(CursorX(), 1);
  // Row 15 holds the panel's bottom edge in the iNES layout, so the next free line is 16.
  EXPECT_EQ(CursorY(), 16);
  EXPECT_EQ(TextAttribute(), 0x07);
}

}  // namespace

}  // namespace cartola
