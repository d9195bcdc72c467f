// Colour codes in text, and the cursor shape.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "screen/cursor.h"
#include "screen/markup.h"
#include "support/in_process.h"
#include "support/screen_cells.h"

namespace cartola {

namespace {

struct MarkupCase {
  std::string Text;
  std::string Written;  // what appears from the cursor on
  std::string Attrs;    // one hex digit per written cell: its foreground
  uint8_t AttrAfter;
};

// Written inside a blue window whose attribute is light grey on blue (17h).
TEST(WriteMarkup, CodesSwitchTheForegroundAndAreNotWritten) {
  const MarkupCase cases[] = {
      {"|Wh|", "", "", 0x1F},
      {"abc", "", "", 0x17},
      {"ab", "", "", 0x17},
      {"|WH|", "", "", 0x17},
      {"||||", "", "", 0x17},
      {"|zz|x", "x", "7", 0x17},
      {"|Br|w|wh|", "w", "E", 0x17},
      {"ab|Wh", "ab|Wh", "77777", 0x17},
      {"a | b", "a | b", "77777", 0x17},
      {"|Rd|x|gr|y", "xy", "C0", 0x10},
      {"x|Wh|", "x", "7", 0x1F},
      {"|||Wh|", "||", "77", 0x1F},  // two bars start no code; the third does
      {"|cy|A|Cy|B|Gn|C|gn|D", "ABCD", "3BA2", 0x12},
      {"|Bl|a|bl|b|Ma|c|ma|d|br|e|Gr|f|rd|g", "abcdefg", "91D5674", 0x14},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE("text " + c.Text);
    StartInProcess({});
    SetTextWindow(10, 5, 50, 10);
    SetTextAttribute(0x17);
    WriteMarkup(c.Text);
    int n = static_cast<int>(c.Written.size());
    EXPECT_EQ(CellText(5, 10, 9 + n), c.Written);
    EXPECT_EQ(CellChar(10 + n, 5), ' ');
    for (int i = 0; i < static_cast<int>(c.Attrs.size()) && i < n; ++i) {
      uint8_t foreground = static_cast<uint8_t>(std::stoi(c.Attrs.substr(i, 1), nullptr, 16));
      EXPECT_EQ(CellAttr(10 + i, 5), 0x10 | foreground) << "cell " << i;
    }
    EXPECT_EQ(TextAttribute(), c.AttrAfter);
    EXPECT_EQ(CursorX(), 1 + n);
    EXPECT_EQ(CursorY(), 1);
  }
}

TEST(WriteMarkup, ACodeKeepsTheBackgroundAndClearsTheBlinkBit) {
  StartInProcess({});
  SetTextAttribute(0xC7);  // blinking light grey on red
  WriteMarkup("|Gn|ok");
  EXPECT_EQ(CellAttr(1, 1), 0x4A);
  EXPECT_EQ(TextAttribute(), 0x4A);
}

TEST(WriteMarkupLn, WritesTheLineBreakEvenForAShortText) {
  StartInProcess({});
  SetTextWindow(10, 5, 50, 10);
  WriteMarkupLn("abc");
  EXPECT_EQ(CellText(5, 10, 12), "   ");
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 2);
  WriteMarkupLn("|Cy|Usage");
  EXPECT_EQ(CellText(6, 10, 14), "Usage");
  EXPECT_EQ(CellAttr(10, 6), 0x0B);
  EXPECT_EQ(CursorY(), 3);
}

struct ShapeCase {
  uint8_t Shape;
  uint8_t Start, End;
};

TEST(SetCursorShape, GivesTheScanLinesOfEachShape) {
  const ShapeCase cases[] = {{0, 0x00, 0x0D}, {1, 0x0B, 0x0C}, {2, 0x20, 0x00}};
  for (const ShapeCase& c : cases) {
    StartInProcess({});
    SetCursorShape(c.Shape);
    EXPECT_EQ(CursorStartLine(), c.Start) << int(c.Shape);
    EXPECT_EQ(CursorEndLine(), c.End) << int(c.Shape);
  }
  // Unused shapes leave the cursor as it is.
  SetCursorShape(1);
  SetCursorShape(3);
  EXPECT_EQ(CursorStartLine(), 0x0B);
  EXPECT_EQ(CursorEndLine(), 0x0C);
}

}  // namespace

}  // namespace cartola
