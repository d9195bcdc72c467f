// Boxes, frames, shadows, the animation, the window stack, captions and
// centred lines, checked cell by cell in screen memory.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "support/in_process.h"
#include "support/screen_cells.h"

namespace cartola {

namespace {

// Draws boxes, windows and captions on the in-process screen and compares cells, text window,
// cursor and attribute with literal values. A test starts a fresh screen with StartInProcess and
// often fills it with a letter first, so that a touched cell stands out from one left alone.
// Coordinates are screen columns and rows counted from 1; a box is its two corners, foreground,
// background, frame style, shadow kind and animation flag. State captured before a call is
// compared after it where the call must leave no trace.
struct WindowState {
  TextWindow Window;
  int X, Y;
  uint8_t Attr;
};

// Taken before a call that must leave these values alone and handed to ExpectSameState after it.
// Cell contents are not included; ScreenCopy covers those.
WindowState CurrentState() { return {CurrentTextWindow(), CursorX(), CursorY(), TextAttribute()}; }

void ExpectSameState(const WindowState& expected) {
  TextWindow w = CurrentTextWindow();
  EXPECT_EQ(w.Left, expected.Window.Left);
  EXPECT_EQ(w.Top, expected.Window.Top);
  EXPECT_EQ(w.Right, expected.Window.Right);
  EXPECT_EQ(w.Bottom, expected.Window.Bottom);
  EXPECT_EQ(CursorX(), expected.X);
  EXPECT_EQ(CursorY(), expected.Y);
  EXPECT_EQ(TextAttribute(), expected.Attr);
}

// Bounds are inclusive screen coordinates. A framed box from (10, 5) to (20, 9) should leave the
// window (11, 6) to (19, 8), one cell in on each side.
void ExpectWindow(int left, int top, int right, int bottom) {
  TextWindow w = CurrentTextWindow();
  EXPECT_EQ(w.Left, left);
  EXPECT_EQ(w.Top, top);
  EXPECT_EQ(w.Right, right);
  EXPECT_EQ(w.Bottom, bottom);
}

// Cells outside the rectangle (x1, y1)-(x2, y2) equal those of `before`.
void ExpectUnchangedOutside(const std::string& before, int x1, int y1, int x2, int y2) {
  std::string now = ScreenCopy();
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (column >= x1 && column <= x2 && row >= y1 && row <= y2) continue;
      // A cell is two bytes, character and attribute, so a row of 80 takes 160. Column 3 of row 2
      // is at 1 * 160 + 2 * 2 = 164.
      size_t at = static_cast<size_t>((row - 1) * 160 + (column - 1) * 2);
      EXPECT_EQ(now.substr(at, 2), before.substr(at, 2)) << "cell " << column << "," << row;
    }
  }
}

struct StyleCase {
  int Style;
  const char* Chars;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
};

TEST(DrawBox, EachFrameStyleDrawsItsCharactersAndFillsTheInside) {
  // Styles 0, 7 and 200 expect the characters of style 1: a number without a frame of its own
  // falls back to the single line. Style 5 is all blanks, and style 6 has lines above and below
  // but blank sides.
  const StyleCase cases[] = {
      {0, "\xDA\xBF\xC0\xD9\xC4\xB3"}, {1, "\xDA\xBF\xC0\xD9\xC4\xB3"}, {2, "\xC9\xBB\xC8\xBC\xCD\xBA"},
      {3, "\xD6\xB7\xD3\xBD\xC4\xBA"}, {4, "\xD5\xB8\xD4\xBE\xCD\xB3"}, {5, "      "},
      {6, "\xC4\xC4\xC4\xC4\xC4 "},    {7, "\xDA\xBF\xC0\xD9\xC4\xB3"}, {200, "\xDA\xBF\xC0\xD9\xC4\xB3"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.Style));
    StartInProcess({});
    FillScreen('x', 0x07);
    // Foreground 14 on background 1 gives the attribute 1 * 16 + 14 = 1Eh, expected on the frame
    // and the inside alike.
    DrawBox({10, 5, 20, 9, 14, 1, c.Style, 0, false});
    std::string h(9, c.Chars[4]);
    std::string blanks(9, ' ');
    EXPECT_EQ(CellText(5, 10, 20), c.Chars[0] + h + c.Chars[1]);
    for (int row = 6; row <= 8; ++row) {
      EXPECT_EQ(CellText(row, 10, 20), c.Chars[5] + blanks + c.Chars[5]);
    }
    EXPECT_EQ(CellText(9, 10, 20), c.Chars[2] + h + c.Chars[3]);
    for (int row = 5; row <= 9; ++row) EXPECT_TRUE(AttrsAre(row, 10, 20, 0x1E));
    // The rows just above and below are checked one column beyond each side, so a box drawn one
    // cell too large is caught.
    EXPECT_EQ(CellText(4, 9, 21), std::string(13, 'x'));
    EXPECT_EQ(CellText(10, 9, 21), std::string(13, 'x'));
    // With a blank frame there is nothing to keep clear of, so the text window is the whole box;
    // the other styles keep text off the frame.
    if (c.Style == 5) {
      ExpectWindow(10, 5, 20, 9);
    } else {
      ExpectWindow(11, 6, 19, 8);
    }
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), 1);
    EXPECT_EQ(TextAttribute(), 0x1E);
    EXPECT_EQ(PauseCount(), 0);
  }
}

TEST(DrawBox, MonochromeDrawsEveryFrameAndInsideInLightGrey) {
  // The 7 is the start mode, monochrome. The colours asked for below, 15 on 4, must give way to
  // 07h.
  StartInProcess({}, "", 7);
  DrawBox({1, 1, 80, 25, 15, 4, 2, 0, true});
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(AttrsAre(row, 1, 80, 0x07)) << row;
  EXPECT_EQ(CellChar(80, 25), 0xBC);
  EXPECT_EQ(TextAttribute(), 0x07);
}

// The cell a shadow kind leaves behind: a shade character in 07h, a black blank, or the old
// character masked and blacked out.
struct ShadowCase {
  int Kind;
  uint8_t Char;  // 0xFF: the cell's own character AND 07h
  uint8_t Attr;
};

TEST(DrawBox, ShadowKindsRightAndBelowStoreTheirCells) {
  const ShadowCase cases[] = {{1, 0xFF, 0x00}, {2, 0x00, 0x00}, {3, 0xB0, 0x07}, {4, 0xB1, 0x07}, {5, 0xB2, 0x07}};
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.Kind));
    StartInProcess({});
    FillScreen('M', 0x2E);  // 4Dh: AND 07h gives 05h
    DrawBox({10, 5, 30, 12, 15, 1, 1, c.Kind, false});
    uint8_t expectedChar = c.Char == 0xFF ? 0x05 : c.Char;
    // The shadow is two columns wide at the right and one row high below, set off from the box: it
    // starts one row under the top edge, at row 6, and one column in from the left edge, at column
    // 11.
    for (int row = 6; row <= 13; ++row) {
      for (int column : {31, 32}) {
        EXPECT_EQ(CellChar(column, row), expectedChar) << column << "," << row;
        EXPECT_EQ(CellAttr(column, row), c.Attr) << column << "," << row;
      }
    }
    for (int column = 11; column <= 30; ++column) {
      EXPECT_EQ(CellChar(column, 13), expectedChar) << column;
      EXPECT_EQ(CellAttr(column, 13), c.Attr) << column;
    }
    // Nothing else outside the box and its shadow changed.
    EXPECT_EQ(CellText(5, 31, 32), "MM");
    EXPECT_EQ(CellText(13, 10, 10), "M");
    EXPECT_EQ(CellText(14, 10, 33), std::string(24, 'M'));
    EXPECT_EQ(CellText(6, 33, 33), "M");
    ExpectWindow(11, 6, 29, 11);
    EXPECT_EQ(TextAttribute(), 0x1F);
  }
}

TEST(DrawBox, ShadowKindsLeftAndBelowMirrorTheRightHandKinds) {
  // Kinds 6 to 9 answer to 1, 3, 4 and 5; the black blank of kind 2 has no left-hand twin.
  const ShadowCase cases[] = {{6, 0xFF, 0x00}, {7, 0xB0, 0x07}, {8, 0xB1, 0x07}, {9, 0xB2, 0x07}};
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.Kind));
    StartInProcess({});
    FillScreen('M', 0x2E);
    DrawBox({10, 5, 30, 12, 15, 1, 1, c.Kind, false});
    uint8_t expectedChar = c.Char == 0xFF ? 0x05 : c.Char;
    // Mirrored, the side part is columns 8 and 9 and the bottom row ends at 29, so column 30,
    // under the right edge, stays as it was.
    for (int row = 6; row <= 13; ++row) {
      for (int column : {8, 9}) {
        EXPECT_EQ(CellChar(column, row), expectedChar) << column << "," << row;
        EXPECT_EQ(CellAttr(column, row), c.Attr) << column << "," << row;
      }
    }
    for (int column = 8; column <= 29; ++column) EXPECT_EQ(CellChar(column, 13), expectedChar);
    EXPECT_EQ(CellText(13, 30, 31), "MM");
    EXPECT_EQ(CellText(5, 8, 9), "MM");
    EXPECT_EQ(CellText(6, 7, 7), "M");
  }
}

struct NoShadowCase {
  int X1, Y1, X2, Y2, Kind;
};

TEST(DrawBox, NoShadowAtAllWhenItWouldLeaveTheScreenOrTheKindHasNone) {
  // A shadow that does not fit is dropped whole, not clipped. It needs two columns at its side and
  // one row below: a right edge at 79 would need column 81, a left edge at 2 column 0, and a
  // bottom at 25 row 26. Kinds 0, 10 and 255 have no shadow.
  const NoShadowCase cases[] = {
      {10, 5, 79, 12, 3},  {10, 5, 80, 12, 3},   {10, 5, 30, 25, 3}, {60, 20, 80, 25, 5}, {10, 5, 30, 12, 0},
      {10, 5, 30, 12, 10}, {10, 5, 30, 12, 255}, {2, 5, 30, 12, 7},  {10, 5, 30, 25, 9},
  };
  for (const NoShadowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X1 << "," << c.Y1 << "-" << c.X2 << "," << c.Y2 << " kind " << c.Kind);
    StartInProcess({});
    FillScreen('M', 0x2E);
    std::string before = ScreenCopy();
    DrawBox({c.X1, c.Y1, c.X2, c.Y2, 15, 1, 1, c.Kind, false});
    ExpectUnchangedOutside(before, c.X1, c.Y1, c.X2, c.Y2);
  }
}

// Ordinary text output at column 80 of row 25 would scroll the screen up by a row. The top row
// still in place shows that the last corner was drawn without that.
TEST(DrawBox, CornerAtTheLastCellShowsAllFourCornersWithoutScrolling) {
  StartInProcess({});
  FillScreen('M', 0x2E);
  DrawBox({1, 1, 80, 25, 15, 1, 2, 0, false});
  EXPECT_EQ(CellChar(1, 1), 0xC9);
  EXPECT_EQ(CellChar(80, 1), 0xBB);
  EXPECT_EQ(CellChar(1, 25), 0xC8);
  EXPECT_EQ(CellChar(80, 25), 0xBC);
  EXPECT_EQ(CellAttr(80, 25), 0x1F);
  EXPECT_EQ(CellText(1, 2, 79), std::string(78, '\xCD'));
  EXPECT_EQ(CellText(25, 2, 79), std::string(78, '\xCD'));
  ExpectWindow(2, 2, 79, 24);

  // A smaller box in the corner, animated, with a shadow kind that is dropped.
  StartInProcess({});
  FillScreen('M', 0x2E);
  DrawBox({60, 20, 80, 25, 14, 4, 1, 3, true});
  EXPECT_EQ(CellChar(60, 20), 0xDA);
  EXPECT_EQ(CellChar(80, 20), 0xBF);
  EXPECT_EQ(CellChar(60, 25), 0xC0);
  EXPECT_EQ(CellChar(80, 25), 0xD9);
  // Both this row and row 1 must still be all M: a scroll during any animation frame would have
  // moved a piece of the box or a blank line into view.
  EXPECT_EQ(CellText(19, 1, 80), std::string(80, 'M'));
  EXPECT_EQ(CellText(1, 1, 80), std::string(80, 'M'));
}

struct RejectedCase {
  int X1, Y1, X2, Y2;
};

TEST(DrawBox, RejectedBoxesDrawAndPushNothing) {
  // Refused are boxes of fewer than three columns or rows, corners outside 80 by 25, and corners
  // given in reverse order.
  const RejectedCase cases[] = {
      {10, 5, 11, 9},  {10, 5, 20, 6}, {0, 5, 20, 9},  {10, 0, 20, 9}, {10, 5, 81, 9},
      {10, 5, 20, 26}, {20, 5, 10, 9}, {10, 9, 20, 5}, {81, 5, 90, 9}, {10, 5, 10, 9},
  };
  for (const RejectedCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X1 << "," << c.Y1 << "-" << c.X2 << "," << c.Y2);
    StartInProcess({});
    FillScreen('M', 0x2E);
    // Window, attribute and cursor are moved away from their start values, so that even a reset to
    // the defaults would be noticed.
    SetTextWindow(5, 5, 40, 20);
    SetTextAttribute(0x3A);
    MoveCursor(4, 3);
    WindowState state = CurrentState();
    std::string before = ScreenCopy();
    DrawBox({c.X1, c.Y1, c.X2, c.Y2, 15, 1, 1, 3, true});
    OpenWindow({c.X1, c.Y1, c.X2, c.Y2, 15, 1, 1, 3, true});
    EXPECT_EQ(ScreenCopy(), before);
    // A refused window must not be pushed either, or a later CloseWindow would take off an entry
    // that has no box.
    EXPECT_EQ(WindowStack.Count, 0);
    EXPECT_EQ(PauseCount(), 0);
    ExpectSameState(state);
  }
}

struct AnimationCase {
  int X1, Y1, X2, Y2;
  int Pauses;
};

TEST(DrawBox, AnimationPausesAfterEachIntermediateFrameAndEndsAsThePlainBox) {
  // The counts fit difference / 2 - 1 for each direction, rounded down. In the first case the rows
  // differ by 12, giving 5, and the columns by 69, giving 34 - 1 = 33. A difference of 2 or 3
  // gives 0.
  const AnimationCase cases[] = {
      {5, 5, 74, 17, 5 + 33},                      // a six-line message box
      {10, 5, 30, 15, 4 + 9},  {10, 5, 13, 7, 0},  // differences below 4: no phase at all
      {10, 5, 14, 8, 1},                           // horizontal phase only
      {10, 5, 13, 9, 1},                           // vertical phase only
      {1, 1, 80, 25, 11 + 38},
  };
  for (const AnimationCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X1 << "," << c.Y1 << "-" << c.X2 << "," << c.Y2);
    StartInProcess({});
    FillScreen('M', 0x2E);
    // The plain box is the reference. Both runs begin with the same fill, so a leftover of an
    // intermediate frame would show as a difference.
    DrawBox({c.X1, c.Y1, c.X2, c.Y2, 15, 4, 1, 3, false});
    std::string plain = ScreenCopy();
    StartInProcess({});
    FillScreen('M', 0x2E);
    DrawBox({c.X1, c.Y1, c.X2, c.Y2, 15, 4, 1, 3, true});
    EXPECT_EQ(PauseCount(), c.Pauses);
    EXPECT_EQ(ScreenCopy(), plain);
  }
}

TEST(DrawBox, AnimationOfANarrowBoxStaysInsideTheBox) {
  for (int x1 : {1, 40, 77}) {
    // Widths 3 and 4 are column differences of 2 and 3, too small for the horizontal phase, so
    // only the vertical one runs. The pause check makes sure there was an animation to judge.
    for (int width : {3, 4}) {
      SCOPED_TRACE(::testing::Message() << "x1 " << x1 << " width " << width);
      StartInProcess({});
      FillScreen('M', 0x2E);
      std::string before = ScreenCopy();
      int x2 = x1 + width - 1;
      DrawBox({x1, 3, x2, 20, 15, 4, 1, 0, true});
      EXPECT_GT(PauseCount(), 0);
      ExpectUnchangedOutside(before, x1, 3, x2, 20);
    }
  }
}

TEST(WindowStack, ClosingRestoresEveryCellTheWindowTheCursorAndTheAttribute) {
  StartInProcess({});
  FillScreen('M', 0x2E);
  SetTextWindow(5, 4, 60, 22);
  SetTextAttribute(0x3A);
  WriteText("some text\r\nmore");
  WindowState outer = CurrentState();
  std::string outerScreen = ScreenCopy();

  OpenWindow({10, 8, 50, 18, 15, 4, 1, 3, true});
  FrameTitle("Caption", 2);
  WriteText("inside the first");
  EXPECT_EQ(WindowStack.Count, 1);
  WindowState inner = CurrentState();
  std::string innerScreen = ScreenCopy();

  // This window covers all 80 by 25 cells, so closing it has to bring back the first window
  // complete with its caption and text.
  OpenWindow({1, 1, 80, 25, 14, 1, 2, 0, false});
  EXPECT_EQ(WindowStack.Count, 2);
  CloseWindow();
  EXPECT_EQ(ScreenCopy(), innerScreen);
  ExpectSameState(inner);

  // The box has no stack entry of its own, so a single CloseWindow must clear it away by putting
  // back the cells saved when the window opened.
  DrawBox({20, 10, 30, 14, 15, 2, 1, 3, false});  // drawn freely, removed with the window
  CloseWindow();
  EXPECT_EQ(WindowStack.Count, 0);
  EXPECT_EQ(ScreenCopy(), outerScreen);
  ExpectSameState(outer);
  // The saved screen is released on closing and not held until the slot is used again.
  EXPECT_FALSE(WindowStack.Entries[0].Screen);

  CloseWindow();  // an empty stack: nothing changes
  EXPECT_EQ(WindowStack.Count, 0);
  EXPECT_EQ(ScreenCopy(), outerScreen);
  ExpectSameState(outer);
}

TEST(WindowStack, TwentyNestedWindowsOpenAndTheTwentyFirstStopsTheProgramAsFailed) {
  StartInProcess({});
  for (int i = 1; i <= 20; ++i) OpenWindow({10, 5, 70, 20, 15, 1, 1, 0, false});
  EXPECT_EQ(WindowStack.Count, 20);
  SetTextAttribute(0x1E);
  int exitCode = -1;
  try {
    OpenWindow({10, 5, 70, 20, 15, 4, 2, 3, true});
  } catch (const ProgramStop& stop) {
    exitCode = stop.ExitCode;
  }
  EXPECT_EQ(exitCode, ExitFailed);
  EXPECT_EQ(WindowStack.Count, 20);
  // The message appears inside the twentieth window, whose first cell is column 11 of row 6, in
  // the attribute set before the call. The cursor on its second line shows that a line break
  // follows.
  EXPECT_EQ(CellText(6, 11, 27), "Too many windows!");
  EXPECT_TRUE(AttrsAre(6, 11, 27, 0x1E));
  EXPECT_EQ(CellChar(10, 5), 0xDA);  // the refused box is not drawn
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 2);
}

struct CaptionCase {
  int Position;
  int Column, Row;  // where " Ab " starts
};

TEST(FrameTitle, PositionsPlaceTheCaptionOnTheFrame) {
  // Positions 1 to 3 are left, centre and right on the top edge, 4 to 6 the same on the bottom;
  // other numbers put the caption at (1, 1). The side places stay two columns in from the corner.
  // The centre starts at 10 + (30 - 4) / 2 = 23, with 30 the difference of the edges and 4 the
  // padded width.
  const CaptionCase cases[] = {
      {1, 12, 5}, {2, 23, 5}, {3, 35, 5}, {4, 12, 15}, {5, 23, 15}, {6, 35, 15}, {0, 1, 1}, {7, 1, 1},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.Position));
    StartInProcess({});
    DrawBox({10, 5, 40, 15, 15, 1, 1, 0, false});
    MoveCursor(3, 2);
    SetTextAttribute(0x07);
    WindowState state = CurrentState();
    FrameTitle("Ab", c.Position);
    EXPECT_EQ(CellText(c.Row, c.Column, c.Column + 3), " Ab ");
    ExpectSameState(state);
  }
}

TEST(FrameTitle, TakesTheCallersForegroundOnTheFramesBackground) {
  StartInProcess({});
  DrawBox({10, 5, 40, 15, 15, 1, 1, 0, false});
  SetTextAttribute(0x87);  // light grey on black, blinking
  FrameTitle("Title", 2);
  // Foreground 7 comes from 87h and background 1 from the frame's 1Fh; the blink bit is dropped.
  // The padded title is 7 wide and starts at 10 + (30 - 7) / 2 = 21, so 20 and 28 are still frame.
  EXPECT_TRUE(AttrsAre(5, 21, 27, 0x17));
  EXPECT_EQ(TextAttribute(), 0x87);
  EXPECT_EQ(CellChar(20, 5), 0xC4);
  EXPECT_EQ(CellChar(28, 5), 0xC4);
}

TEST(FrameTitle, NothingHappensForAnEmptyTextOrAPlaceOffTheScreen) {
  StartInProcess({});
  DrawBox({10, 5, 40, 15, 15, 1, 1, 0, false});
  MoveCursor(5, 4);
  WindowState state = CurrentState();
  std::string before = ScreenCopy();
  // Not even the two blanks around a caption may be written for an empty text, or they would cut a
  // gap in the frame.
  FrameTitle("", 2);
  EXPECT_EQ(ScreenCopy(), before);
  ExpectSameState(state);

  // Around the whole screen the frame rows do not exist: the caption goes to (1, 1).
  StartInProcess({});
  FrameTitle("Off", 5);
  EXPECT_EQ(CellText(1, 1, 5), " Off ");
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
}

struct CenterCase {
  int Length;
  int StartX;       // cursor column before the call
  int FirstColumn;  // screen column of the first character
};

// The offset is (19 - length) / 2 rounded down, 19 being the difference of the window's edges:
// length 5 gives 7 and length 6 gives 6. A text of 20 is not moved, so it starts at the cursor,
// where column 4 is screen column 14.
TEST(CenterLine, CentresShorterTextsAndLeavesTheCursorForWiderOnes) {
  // A window of 20 columns, from screen column 11.
  const CenterCase cases[] = {
      {1, 5, 11 + 9}, {5, 1, 11 + 7}, {6, 1, 11 + 6}, {19, 9, 11}, {20, 1, 11}, {20, 4, 14},
  };
  for (const CenterCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "length " << c.Length << " from " << c.StartX);
    StartInProcess({});
    SetTextWindow(11, 3, 30, 10);
    MoveCursor(c.StartX, 2);
    std::string text(static_cast<size_t>(c.Length), 'z');
    CenterLine(text);
    // From screen column 14 only 30 - 14 + 1 = 17 of the 20 characters fit; the other 3 wrap,
    // which puts the cursor on row 3. A text that just fills the row leaves it on row 2.
    int onRow = std::min(c.Length, 30 - c.FirstColumn + 1);
    EXPECT_EQ(CellText(4, c.FirstColumn, c.FirstColumn + onRow - 1), text.substr(0, onRow));
    EXPECT_EQ(CellChar(c.FirstColumn - 1, 4), ' ');
    EXPECT_EQ(CursorY(), onRow == c.Length ? 2 : 3);  // no line break of its own
  }
}

TEST(WindowStack, ResetScreenWindowAndInitRecordTheStartState) {
  StartInProcess({}, "", 7, 0x1E);
  EXPECT_EQ(WindowStack.StartMode, 7);
  EXPECT_EQ(WindowStack.BaseAttr, 0x1E);
  EXPECT_EQ(WindowStack.Count, 0);
  DrawBox({10, 5, 40, 15, 15, 1, 1, 0, false});
  MoveCursor(3, 3);
  SetTextAttribute(0x4F);
  // Must undo the window left by DrawBox as well as the cursor and colour, and go back to the
  // attribute of the start, 1Eh here, not to a fixed 07h.
  ResetScreenWindow();
  ExpectWindow(1, 1, 80, 25);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
  EXPECT_EQ(TextAttribute(), 0x1E);

  // A second start with defaults must replace the recorded mode and attribute, so nothing of the
  // monochrome run carries over.
  StartInProcess({});
  EXPECT_EQ(WindowStack.StartMode, 3);
  EXPECT_EQ(WindowStack.BaseAttr, 0x07);
}

TEST(RepeatChar, GivesCountCopies) {
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  // A negative count has to be caught before it becomes an unsigned length, where -3 would ask for
  // an enormous string.
  EXPECT_EQ(RepeatChar(-3, 'x'), "");
  EXPECT_EQ(RepeatChar(3, '\xB1'), "\xB1\xB1\xB1");
  EXPECT_EQ(RepeatChar(255, 'a').size(), 255u);
}

}  // namespace

}  // namespace cartola
