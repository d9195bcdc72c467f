// The banner: panel geometry, the program name in the frame, the caption.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "screen/banner.h"
#include "support/in_process.h"
#include "support/screen_cells.h"

namespace cartola {

namespace {

TEST(Banner, ProgramNameAndVersion) {
  EXPECT_STREQ(VersionText, "3.40");
  // The banner's version is the major.minor of the one in project().
  EXPECT_EQ(std::string(CARTOLA_VERSION).rfind(std::string(VersionText) + ".", 0), 0u) << CARTOLA_VERSION;
  EXPECT_EQ(ProgramCaption(), "Cartola v3.40 - Nintendo image editor for DOS");
  std::string address = MakerAddress;
  EXPECT_NE(address.find("example.org"), std::string::npos);
}

struct BannerCase {
  std::string Caption;
  int Height;
  int CaptionColumn;  // screen column of the caption's first character
};

TEST(Banner, GeometryAndColoursForEachCaller) {
  const BannerCase cases[] = {
      {"View Cartola Information", 15, 28},
      {"Edit a Cartola", 21, 33},
      {"Convert iCartola to FFE Format", 20, 25},
      {"Join Pasofami Image to iNES Format", 20, 23},
      {"Make a Cartola List", 11, 31},
      {"Cartola Usage Screen", 22, 30},
      {std::string(76, 'c'), 5, 3},
  };
  const std::string name = " Cartola v3.40 - Nintendo image editor for DOS ";
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    StartInProcess({});
    FillScreen('M', 0x2E);
    SetTextAttribute(0x4F);
    ShowBanner(c.Caption, c.Height);
    int h = c.Height;
    // Double frame, white on blue.
    EXPECT_EQ(CellText(1, 1, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(CellChar(80, 1), 0xBB);
    EXPECT_EQ(CellText(h, 1, 80), "\xC8" + std::string(78, '\xCD') + "\xBC");
    for (int row = 2; row < h; ++row) {
      EXPECT_EQ(CellChar(1, row), 0xBA) << row;
      EXPECT_EQ(CellChar(80, row), 0xBA) << row;
      EXPECT_EQ(CellAttr(1, row), 0x1F) << row;
    }
    EXPECT_TRUE(AttrsAre(h, 1, 80, 0x1F));
    // The program name from column 4, light grey on the frame's blue.
    int nameEnd = 3 + static_cast<int>(name.size());
    EXPECT_EQ(CellText(1, 4, nameEnd), name);
    EXPECT_TRUE(AttrsAre(1, 4, nameEnd, 0x17));
    EXPECT_EQ(CellText(1, nameEnd + 1, 79), std::string(79 - nameEnd, '\xCD'));
    EXPECT_TRUE(AttrsAre(1, nameEnd + 1, 80, 0x1F));
    // The caption centred on row 2, yellow on blue.
    int n = static_cast<int>(c.Caption.size());
    EXPECT_EQ(CellText(2, c.CaptionColumn, c.CaptionColumn + n - 1), c.Caption);
    EXPECT_TRUE(AttrsAre(2, c.CaptionColumn, c.CaptionColumn + n - 1, 0x1E));
    EXPECT_EQ(CellText(2, 2, c.CaptionColumn - 1), std::string(c.CaptionColumn - 2, ' '));
    // Below the panel the screen is cleared in light grey on black.
    for (int row = h + 1; row <= 25; ++row) {
      EXPECT_EQ(CellText(row, 1, 80), std::string(80, ' ')) << row;
      EXPECT_TRUE(AttrsAre(row, 1, 80, 0x07)) << row;
    }
    // The text window, one column narrower on each side than the inside.
    TextWindow w = CurrentTextWindow();
    EXPECT_EQ(w.Left, 3);
    EXPECT_EQ(w.Top, 2);
    EXPECT_EQ(w.Right, 78);
    EXPECT_EQ(w.Bottom, h - 1);
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 3);
    EXPECT_EQ(TextAttribute(), 0x1E);
  }
}

TEST(Banner, MonochromeKeepsTheCaptionsInTheirPlaces) {
  StartInProcess({}, "", 7);
  ShowBanner("View Cartola Information", 15);
  EXPECT_TRUE(AttrsAre(15, 1, 80, 0x07));
  EXPECT_EQ(CellText(1, 5, 11), "Cartola");
  EXPECT_TRUE(AttrsAre(1, 4, 50, 0x07));
  EXPECT_EQ(CellText(2, 28, 51), "View Cartola Information");
  EXPECT_EQ(CellChar(1, 15), 0xC8);
}

}  // namespace

}  // namespace cartola
