// The information table: rows of each layout with their exact texts, colours,
// highlight rules, and the bank-mode texts.
#include <gtest/gtest.h>

#include <vector>

#include "image/mappers.h"
#include "platform/console.h"
#include "screen/banner.h"
#include "support/in_process.h"
#include "support/screen_cells.h"
#include "tools/steps/info_table.h"

namespace cartola {

namespace {

// Draws an image's facts into the console's cells in-process and compares them with exact texts,
// colour attributes and cursor positions; the bank-mode text is then checked on its own as a
// returned string. The table cases start from the sample image built here and change the fields
// under test. Where the banner matters they go through ShowUnderBanner, after which ExpectRows or
// single CellText calls read the rows back from screen row 4 on. The screen is shared state, so
// each case has to draw it anew before it checks anything.
ImageInfo InesInfo() {
  ImageInfo info;
  info.FileName = "game.nes";
  // 41104 is 16 header bytes + 2 x 16384 + 1 x 8192 + 128 bytes of title. The table prints this
  // number as given: cases that change the page counts keep it.
  info.FileSize = 41104;
  info.Title = "Hello World";
  info.Format = FormatInes;
  info.PrgPages = 2;
  info.ChrPages = 1;
  info.Mapper = 1;
  // 1 is shown as Vertical, 0 as Horizontal.
  info.Mirroring = 1;
  info.Battery = true;
  return info;
}

// The banner of the view tool, then the table; its rows start on screen row 4.
void ShowUnderBanner(const ImageInfo& info, int highlight) {
  // The order matters: the banner leaves the cursor at Y 3, and the table goes on from there, so
  // that its first row lands on screen row 4.
  StartInProcess({});
  ShowBanner("View Cartola Information", 15);
  ShowImageInfo(info, highlight);
}

// Fills a text up to 76 cells, the width of columns 3 to 78. The text must not be longer than
// that: the subtraction is unsigned, so 77 characters would ask for a huge number of blanks.
std::string Padded(const std::string& text) { return text + std::string(76 - text.size(), ' '); }

// Compares whole rows, blanks included, so leftovers behind a short value fail as well. Row i of
// the list is looked for on screen row 4 + i; a mismatch is reported and the remaining rows are
// still checked.
void ExpectRows(const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = 4 + static_cast<int>(i);
    EXPECT_EQ(CellText(row, 3, 78), Padded(rows[i])) << "screen row " << row;
  }
}

TEST(ShowImageInfo, InesImageRowsColoursAndWhereItEnds) {
  ShowUnderBanner(InesInfo(), 0);
  ExpectRows({
      "Filename            game.nes (41104 bytes)",
      "Image title         Hello World",
      "Image format        iNES composite",
      "Program size        32768 bytes (2 x 16kb pages)",
      "Character size      8192 bytes (1 x 8kb pages)",
      "Mirroring           Vertical",
      "Bank mode           1 Nintendo MMC1 [Megaman2, Bomberman2, etc]",
      "Battery backup      In use",
      "Trainer             (none)",
      "Four-screen VRAM    (none)",
  });
  // Labels fill the 20 columns 3 to 22 in light cyan on blue (0x1B). Of the 56 value columns only
  // the background is compared here, since the foreground of the blanks behind a value is left
  // open.
  for (int row = 4; row <= 13; ++row) {
    EXPECT_TRUE(AttrsAre(row, 3, 22, 0x1B)) << "label of row " << row;
    for (int column = 23; column <= 78; ++column) {
      EXPECT_EQ(CellAttr(column, row) & 0xF0, 0x10) << column << "," << row;
    }
  }
  // "game.nes (41104 bytes)" has 22 characters and so covers columns 23 to 44.
  EXPECT_TRUE(AttrsAre(4, 23, 44, 0x17));
  // The bank mode text is padded to 56 characters, so its colour reaches column 78.
  EXPECT_TRUE(AttrsAre(10, 23, 78, 0x17));
  EXPECT_EQ(CellText(14, 3, 78), std::string(76, ' '));
  EXPECT_EQ(CursorX(), 1);
  // Y was 3 after the banner, and ten rows move it to 13.
  EXPECT_EQ(CursorY(), 13);
  EXPECT_EQ(TextAttribute(), 0x17);
}

TEST(ShowImageInfo, FfeAndPasofamiShowEightRowsWithoutBankModeOrFourScreen) {
  struct FormatCase {
    ImageFormat Format;
    const char* Text;
  };
  for (const FormatCase& c : {FormatCase{FormatFfe, "FFE composite"}, FormatCase{FormatPasofami, "Pasofami split"}}) {
    SCOPED_TRACE(c.Text);
    ImageInfo info = InesInfo();
    info.Format = c.Format;
    info.FileName = "game.ffe";
    // Mapper and FourScreen are given values on purpose: their rows must be absent because of the
    // format, not because there is nothing to show.
    info.Mapper = 4;
    info.FourScreen = true;
    info.Trainer = true;
    // Mirroring, battery and trainer are the reverse of the sample's values, so both wordings of
    // each get checked between this test and the iNES one.
    info.Mirroring = 0;
    info.Battery = false;
    ShowUnderBanner(info, 0);
    // The empty ninth text demands a blank row 12, which catches a table that has one row too
    // many.
    ExpectRows({
        "Filename            game.ffe (41104 bytes)",
        "Image title         Hello World",
        std::string("Image format        ") + c.Text,
        "Program size        32768 bytes (2 x 16kb pages)",
        "Character size      8192 bytes (1 x 8kb pages)",
        "Mirroring           Horizontal",
        "Battery backup      (none)",
        "Trainer             In use",
        "",
    });
    // 3 after the banner plus eight rows.
    EXPECT_EQ(CursorY(), 11);
  }
}

// The three expected texts hold the value only; the test puts the 20-character label in front.
struct ValueCase {
  const char* Name;
  int32_t PrgPages, ChrPages;
  std::string Title;
  std::string ProgramRow, CharacterRow, TitleRow;
};

TEST(ShowImageInfo, SizesAndTitles) {
  // Longer than the value column: the title is cut to 55 characters, one fewer than the 56 columns
  // there are.
  const std::string title100(100, 't');
  // Sizes are pages times 16384 or 8192, kept in 32 bits: 255 x 16384 = 4177920, while 131072 x
  // 16384 is 2^31 and shows as -2147483648. Zero program pages still print as "0 bytes", but zero
  // or negative character pages print as "(none)".
  const ValueCase cases[] = {
      {"no pages", 0, 0, "", "0 bytes (0 x 16kb pages)", "(none)", "(none)"},
      {"long title", 1, 2, title100, "16384 bytes (1 x 16kb pages)", "16384 bytes (2 x 8kb pages)",
       std::string(55, 't')},
      {"255 pages", 255, 255, "x", "4177920 bytes (255 x 16kb pages)", "2088960 bytes (255 x 8kb pages)", "x"},
      {"32-bit product", 131072, -3, "y", "-2147483648 bytes (131072 x 16kb pages)", "(none)", "y"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ImageInfo info = InesInfo();
    info.PrgPages = c.PrgPages;
    info.ChrPages = c.ChrPages;
    info.Title = c.Title;
    ShowUnderBanner(info, 0);
    EXPECT_EQ(CellText(5, 3, 78), Padded("Image title         " + c.TitleRow));
    EXPECT_EQ(CellText(7, 3, 78), Padded("Program size        " + c.ProgramRow));
    EXPECT_EQ(CellText(8, 3, 78), Padded("Character size      " + c.CharacterRow));
  }
}

// Every row is as wide as it is written, trailing blanks included: in a
// window of 25 columns each row wraps, and the cells behind the wrapped rest
// keep what was on the screen before.
TEST(ShowImageInfo, ValuesCarryTheirTrailingBlanks) {
  struct TableCase {
    ImageInfo Info;
    std::vector<std::string> Rows;  // label and value of each row
  };
  // Takes the short wording wherever there is a choice, so that the blanks which make up the
  // difference to a longer value become visible.
  ImageInfo ines = InesInfo();
  ines.ChrPages = 0;
  ines.Mirroring = 0;
  ines.Battery = false;
  ImageInfo ffe = InesInfo();
  ffe.Format = FormatFfe;
  ffe.Title = "";
  ffe.Trainer = true;
  const TableCase cases[] = {
      {ines,
       {"Filename            game.nes (41104 bytes)", "Image title         Hello World",
        "Image format        iNES composite", "Program size        32768 bytes (2 x 16kb pages)          ",
        "Character size      (none)                        ", "Mirroring           Horizontal ",
        "Bank mode           1 Nintendo MMC1 [Megaman2, Bomberman2, etc]             ", "Battery backup      (none) ",
        "Trainer             (none) ", "Four-screen VRAM    (none)       "}},
      {ffe,
       {"Filename            game.nes (41104 bytes)", "Image title         (none)",
        "Image format        FFE composite ", "Program size        32768 bytes (2 x 16kb pages)          ",
        "Character size      8192 bytes (1 x 8kb pages)     ", "Mirroring           Vertical  ",
        "Battery backup      In use", "Trainer             In use"}},
  };
  // Narrow enough to split each row: 20 columns of label leave 5 for the value, so "game.nes"
  // breaks after "game.".
  const int width = 25;
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.Info.Format == FormatInes ? "iNES" : "FFE");
    StartInProcess({});
    // The X cells show which cells the table writes. They must be there before the table is drawn,
    // and a blank found later was written or cleared by it.
    FillScreen('X', 0x07);
    SetTextWindow(1, 1, width, 25);
    ShowImageInfo(c.Info, 0);
    std::vector<std::string> expected;
    for (const std::string& text : c.Rows) {
      // The first screen row of each table row is cleared before it is written.
      for (size_t at = 0; at < text.size(); at += width) {
        std::string part = text.substr(at, width);
        // "FFE composite " with its label has 34 characters: 25 fill the first screen row, 9 go to
        // the second, and the 16 cells behind them must still hold X.
        char filler = at == 0 ? ' ' : 'X';
        expected.push_back(part + std::string(width - part.size(), filler));
      }
    }
    // The wrapped rows have to stay within the window's 25 rows. If the text scrolled, the row
    // numbers used below would no longer fit.
    ASSERT_LE(expected.size(), 24u);
    for (size_t i = 0; i < expected.size(); ++i) {
      int row = 1 + static_cast<int>(i);
      EXPECT_EQ(CellText(row, 1, width), expected[i]) << "screen row " << row;
    }
  }
}

struct HighlightCase {
  ImageFormat Format;
  int Highlight;
  int RedRow;  // screen row painted red, 0 for none
};

TEST(ShowImageInfo, HighlightPaintsOneFieldRowRedAcrossTheWindow) {
  // The red row depends on the layout: without a bank mode row, battery and trainer move up from
  // 11 and 12 to 10 and 11. Zero, a number that belongs to no field, and a field the layout does
  // not show paint nothing.
  const HighlightCase cases[] = {
      {FormatInes, 0, 0},
      {FormatInes, HighlightOf(FieldTitle), 5},
      {FormatInes, HighlightOf(FieldPrgRom), 7},
      {FormatInes, HighlightOf(FieldChrRom), 8},
      {FormatInes, HighlightOf(FieldMirroring), 9},
      {FormatInes, HighlightOf(FieldMapper), 10},
      {FormatInes, HighlightOf(FieldBattery), 11},
      {FormatInes, HighlightOf(FieldTrainer), 12},
      {FormatInes, HighlightOf(FieldFourScreen), 13},
      {FormatInes, HighlightOf(FieldSubmapper), 0},
      {FormatInes, 255, 0},
      {FormatInes, -1, 0},
      {FormatFfe, HighlightOf(FieldMapper), 0},
      {FormatFfe, HighlightOf(FieldFourScreen), 0},
      {FormatFfe, HighlightOf(FieldBattery), 10},
      {FormatFfe, HighlightOf(FieldTrainer), 11},
      {FormatPasofami, HighlightOf(FieldTitle), 5},
      {FormatPasofami, HighlightOf(FieldMapper), 0},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << int(c.Format) << " highlight " << c.Highlight);
    ImageInfo info = InesInfo();
    info.Format = c.Format;
    ShowUnderBanner(info, c.Highlight);
    int rows = c.Format == FormatInes ? 10 : 8;
    for (int row = 4; row < 4 + rows; ++row) {
      // 0x40 is a red background, 0x10 the usual blue.
      uint8_t background = row == c.RedRow ? 0x40 : 0x10;
      for (int column = 3; column <= 78; ++column) {
        // ASSERT ends the test at the first wrong cell; otherwise one wrong row could give 76
        // messages.
        ASSERT_EQ(CellAttr(column, row) & 0xF0, background) << column << "," << row;
      }
      // The label keeps its light cyan foreground on red as well.
      EXPECT_EQ(CellAttr(3, row) & 0x0F, 0x0B);
    }
    // Red must not spill to the left of the window. Without a red row, row 4 stands in for it.
    EXPECT_EQ(CellAttr(2, c.RedRow == 0 ? 4 : c.RedRow), 0x1F);  // the banner's inside
    EXPECT_EQ(TextAttribute(), 0x17);
  }
}

// A long path keeps the file name row on one row, showing the name's end.
TEST(ShowImageInfo, ALongFileNameShowsItsEndOnOneRow) {
  ImageInfo info = InesInfo();
  info.FileName = "roms/" + std::string(80, 'd') + "/Dr. Mario (USA).nes";
  ShowUnderBanner(info, 0);
  // The value column has 56 cells and " (41104 bytes)" takes 14, which leaves 42 for the name: 3
  // dots, 19 letters d and the 20 characters from the last slash on.
  const std::string row = "Filename            ..." + std::string(19, 'd') + "/Dr. Mario (USA).nes (41104 bytes)";
  ASSERT_EQ(row.size(), 76u);
  EXPECT_EQ(CellText(4, 3, 78), row);
  EXPECT_EQ(CellText(5, 3, 78), Padded("Image title         Hello World"));
  // The same end as with a short name, so the long one added no row.
  EXPECT_EQ(CursorY(), 13);
}

// A UTF-8 name: one cell per character, also where a long name is cut.
TEST(ShowImageInfo, AUtf8NameShowsOneCellPerCharacter) {
  ImageInfo info = InesInfo();
  std::string accents;
  // 80 characters in 160 bytes: a cut that counted bytes would keep too few of them or split one.
  for (int i = 0; i < 80; ++i) accents += "\xC3\xA9";
  // Expected cells are code page 437: 0x82 is e-acute and 0xE4 is sigma. A character without a
  // place there, or a byte that is not valid UTF-8, shows as one question mark. In the cut name, 3
  // dots + 30 accents + 9 for "/caf?.nes" + 14 for the size make 56.
  const std::string cases[][2] = {
      {"Pok\xC3\xA9mon \xCE\xA3 \xE3\x83\x9D.nes", Padded("Filename            Pok\x82mon \xE4 ?.nes (41104 bytes)")},
      {accents + "/caf\xE9.nes", "Filename            ..." + std::string(30, '\x82') + "/caf?.nes (41104 bytes)"},
  };
  for (const auto& c : cases) {
    info.FileName = c[0];
    ShowUnderBanner(info, 0);
    EXPECT_EQ(CellText(4, 3, 78), c[1]);
    EXPECT_EQ(CursorY(), 13);
  }
}

TEST(ShowImageInfo, NoImageWritesNothing) {
  ImageInfo info = InesInfo();
  info.Format = FormatNone;
  StartInProcess({});
  ShowBanner("View Cartola Information", 15);
  // Taken after the banner, so the comparison isolates what ShowImageInfo does.
  std::string before = ScreenCopy();
  ShowImageInfo(info, 1);
  EXPECT_EQ(ScreenCopy(), before);
  // Cursor and colour are also as the banner left them.
  EXPECT_EQ(CursorY(), 3);
  EXPECT_EQ(TextAttribute(), 0x1E);
}

TEST(BankModeText, TheNumberAndANameWhereOneIsKnown) {
  struct MapperCase {
    uint16_t Mapper;
    const char* Text;
  };
  // Each text is padded to 56 characters, the width of the table's value column. A number without
  // a known name is followed by blanks alone; 260 has 4 as its low byte, so cutting the number to
  // 8 bits would give it a name.
  const MapperCase cases[] = {
      {0, "0 No mapper [All 32kB ROM + 8kB VROM games]             "},
      {12, "12 FFE F6xxx [F6xxx games off FFE CDROM]                "},
      {13, "13                                                      "},
      {14, "14                                                      "},
      {24, "24 Konami VRC6                                          "},
      {25, "25                                                      "},
      {31, "31                                                      "},
      {34, "34 32kB ROM switch [ImpossibleMission2 and DeadlyTowers]"},
      {35, "35                                                      "},
      {200, "200                                                     "},
      {255, "255                                                     "},
      {260, "260                                                     "},  // not 4's name
      {4095, "4095                                                    "},
  };
  for (const MapperCase& c : cases) EXPECT_EQ(BankModeText(c.Mapper), c.Text) << int(c.Mapper);

  // Runs through each 12-bit number to tie the text to KnownMapperIndex.
  for (int mapper = 0; mapper <= 4095; ++mapper) {
    std::string text = BankModeText(static_cast<uint16_t>(mapper));
    EXPECT_EQ(text.size(), 56u) << mapper;
    EXPECT_EQ(text.substr(0, std::to_string(mapper).size() + 1), std::to_string(mapper) + " ") << mapper;
    // The search starts behind the digits. For 200 it finds only blanks, so the index must be
    // negative; a name found there requires an index of 0 or more.
    EXPECT_EQ(text.find_first_not_of(' ', std::to_string(mapper).size()) != std::string::npos,
              KnownMapperIndex(static_cast<uint16_t>(mapper)) >= 0)
        << mapper;
  }
}

}  // namespace

}  // namespace cartola
