// The progress panel: its geometry and colours, the empty bar and its fill.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "screen/banner.h"
#include "support/in_process.h"
#include "support/screen_cells.h"
#include "tools/steps/tool_screen.h"

namespace cartola {

namespace {

// The bar is 5 + 60 + 5 = 70 columns wide. Starting at column 5 it ends at column 74, with its
// blocks in columns 10 to 69.
const std::string EmptyBar = "  0% " + std::string(60, '\xB1') + " 100%";

// The banner is drawn first so that the tests can tell whether the panel spills onto its frame,
// whose bottom edge is on row 20.
void ShowPanel() {
  StartInProcess({});
  ShowBanner("Convert iCartola to FFE Format", 20);
  ShowProgressPanel("FFE target file     ", "game.ffe", "Converting...");
}

TEST(ProgressPanel, CyanPanelWithTargetActionAndEmptyBar) {
  ShowPanel();
  // Rows 15 to 19, columns 3 to 78: a panel of blanks, cleared in the panel colour.
  EXPECT_EQ(CellText(15, 3, 78), "FFE target file     game.ffe" + std::string(48, ' '));
  // The label has 20 characters and so fills columns 3 to 22; the 8 of "game.ffe" take columns 23
  // to 30, and the 48 blanks after it reach column 78. Each part has its own attribute.
  EXPECT_TRUE(AttrsAre(15, 3, 22, 0x3B));
  EXPECT_TRUE(AttrsAre(15, 23, 30, 0x37));
  EXPECT_TRUE(AttrsAre(15, 31, 78, 0x3D));
  EXPECT_EQ(CellText(16, 3, 78), std::string(76, ' '));
  EXPECT_EQ(CellText(17, 3, 78), "Converting..." + std::string(63, ' '));
  EXPECT_TRUE(AttrsAre(17, 3, 15, 0x3F));
  EXPECT_EQ(CellText(18, 3, 78), "  " + EmptyBar + "    ");
  EXPECT_TRUE(AttrsAre(18, 5, 74, 0x37));
  EXPECT_EQ(CellText(19, 3, 78), std::string(76, ' '));
  for (int row = 15; row <= 19; ++row) {
    EXPECT_TRUE(AttrsAre(row, 2, 2, 0x1F)) << row;  // the banner's inside is untouched
    EXPECT_TRUE(AttrsAre(row, 79, 79, 0x1F)) << row;
    EXPECT_EQ(CellChar(1, row), 0xBA) << row;
  }
  EXPECT_EQ(CellChar(1, 20), 0xC8);
  // The whole panel is the text window; the cursor stays behind the bar.
  TextWindow w = CurrentTextWindow();
  EXPECT_EQ(w.Left, 3);
  EXPECT_EQ(w.Top, 15);
  EXPECT_EQ(w.Right, 78);
  EXPECT_EQ(w.Bottom, 19);
  // The cursor is counted from the window's corner: column 73 is screen column 3 + 73 - 1 = 75,
  // just past the bar, and row 4 is screen row 18.
  EXPECT_EQ(CursorX(), 73);
  EXPECT_EQ(CursorY(), 4);
}

TEST(ProgressPanel, FillCoversExactlyTheLightShadeBlocks) {
  ShowPanel();
  // Filling changes both the character and the attribute of the 60 blocks, while the percentages
  // on either side keep theirs.
  FillProgressBar();
  EXPECT_EQ(CellText(18, 5, 9), "  0% ");
  EXPECT_EQ(CellText(18, 10, 69), std::string(60, '\xDB'));
  EXPECT_EQ(CellText(18, 70, 74), " 100%");
  EXPECT_TRUE(AttrsAre(18, 10, 69, 0x3F));
  EXPECT_TRUE(AttrsAre(18, 5, 9, 0x37));
  EXPECT_TRUE(AttrsAre(18, 70, 74, 0x37));
  // The cursor still on row 4 and a blank row 19 show that filling neither moved to a new line nor
  // scrolled the panel.
  EXPECT_EQ(CursorY(), 4);
  EXPECT_EQ(CellText(19, 3, 78), std::string(76, ' '));
}

TEST(ProgressPanel, ALongTargetWrapsAndTheBarMovesDown) {
  StartInProcess({});
  // A panel row holds 76 columns. After the 20 of the label, 56 of the 70 characters fit, and the
  // other 14 go to columns 3 to 16 of row 16. The action and the bar then each sit one row lower,
  // at 18 and 19.
  std::string target(70, 'n');
  ShowProgressPanel("iNES target file    ", target, "Converting...");
  EXPECT_EQ(CellText(15, 23, 78), target.substr(0, 56));
  EXPECT_EQ(CellText(16, 3, 16), target.substr(56));
  EXPECT_EQ(CellText(18, 3, 15), "Converting...");
  EXPECT_EQ(CellText(19, 5, 74), EmptyBar);
  EXPECT_EQ(CursorY(), 5);
}

}  // namespace

}  // namespace cartola
