// The usage screen in-process: every row of the panel, its colours, and the
// cursor left below the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/stop.h"
#include "shell/startup.h"
#include "shell/usage.h"
#include "support/in_process.h"

namespace cartola {

namespace {

constexpr int WindowLeft = 3;
constexpr int WindowWidth = 76;

std::string WindowRow(int row) {
  std::string text;
  for (int column = WindowLeft; column < WindowLeft + WindowWidth; ++column)
    text += static_cast<char>(CellChar(column, row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class UsageScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunInProcess({}, "", [] { ShowUsage(ToolTable(), ExitDone); }));
  }
};

TEST_F(UsageScreen, RowsFourToTwentyOne) {
  const std::vector<std::string> rows = {
      "Cartola [tool] [filename] [header filename]",
      "",
      "[tool]  [description]",
      "w       View image information (default)",
      "c       Convert a Cartola to FFE and vice versa",
      "s       Split an iNES/FFE image to Pasofami format",
      "j       Join a Pasofami image to NES format",
      "e       Edit a Cartola",
      "o       Load a header (from a file) to an iNES image (req [header filename])",
      "v       Save an iNES header to a file",
      "l       Make a detailed list of all images in current directory",
      "l:s     Make a simple list of all images in current directory",
      "        [Note: lower case `l' for 8bit ASCII; upper case for 7bit ASCII]",
      "d       Check image by NES 2.0 database (d:l list, d:f/d:f1 fix directory)",
      "i       Information on many images, one JSON line each (for scripts)",
      "A defualt extention of .NES is assumed if not specified. See the",
      "documentation `Cartola.txt' for more information. *Please* READ it!!",
      UsageAddressLine(),
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = 4 + static_cast<int>(i);
    EXPECT_EQ(WindowRow(row), rows[i]) << "screen row " << row;
  }
  EXPECT_EQ(WindowRow(12).size(), 76u);
  EXPECT_EQ(WindowRow(2), std::string(27, ' ') + "Cartola Usage Screen");
}

TEST_F(UsageScreen, AddressLineNamesTheMakerAndFitsTheWindow) {
  std::string line = UsageAddressLine();
  EXPECT_LE(line.size(), 76u);
  EXPECT_NE(line.find("example.org"), std::string::npos);
}

TEST_F(UsageScreen, Colours) {
  struct Cell {
    int Column, Row;
    uint8_t Attr;
  };
  const Cell cells[] = {
      {3, 4, 0x1B},    // command line: light cyan
      {3, 6, 0x1F},    // heading: white
      {3, 7, 0x1E},    // tool letter w: yellow
      {11, 7, 0x17},   // "Vie": light grey
      {14, 7, 0x1E},   // its w: yellow
      {15, 7, 0x17},   // the rest: light grey
      {11, 8, 0x1E},   // C of Convert
      {11, 12, 0x17},  // L of Load
      {12, 12, 0x1E},  // its o
      {78, 12, 0x17},  // the row's last column
      {3, 15, 0x1E},   // l of l:s
      {11, 16, 0x17},  // the note, without a code of its own
      {3, 18, 0x1E},   // i, the last tool's letter
      {11, 18, 0x1E},  // its I
      {12, 18, 0x17},  // the rest of its row
      {3, 19, 0x1B},   // the remarks: light cyan
      {3, 21, 0x1B},   // the address line
  };
  for (const Cell& cell : cells) {
    EXPECT_EQ(CellAttr(cell.Column, cell.Row), cell.Attr) << "column " << cell.Column << ", row " << cell.Row;
  }
}

TEST_F(UsageScreen, PanelEndsOnRowTwentyTwoAndTheCursorWaitsBelow) {
  EXPECT_EQ(CellChar(1, 22), 0xC8);   // bottom-left corner of the double frame
  EXPECT_EQ(CellChar(80, 22), 0xBC);  // bottom-right corner
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 23);
  TextWindow window = CurrentTextWindow();
  EXPECT_EQ(window.Right - window.Left, 79);
  EXPECT_EQ(window.Bottom - window.Top, 24);
}

}  // namespace

}  // namespace cartola
