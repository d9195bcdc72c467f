// The message box through its key paths and its layout, and the error box.
#include <gtest/gtest.h>

#include <functional>

#include "platform/console.h"
#include "platform/pending_error.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "screen/dialogs.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/screen_cells.h"

namespace cartola {

namespace {

using namespace keys;

struct AnswerCase {
  uint8_t Flags;
  std::string Keys;
  bool Result;
};

TEST(MessageBox, KeyPathsGiveTheChosenButton) {
  const AnswerCase cases[] = {
      // " Yes"/" No", focus on " No", Esc chooses " Yes".
      {3, Enter, false},
      {3, Space, false},
      {3, Esc, true},
      {3, Left + Enter, true},
      {3, Right + Enter, false},
      {3, Tab + Enter, true},
      {3, Tab + Tab + Space, false},
      {3, ShiftTab + Enter, true},
      {3, Left + Left + Enter, true},
      {3, "xq" + Up + Del + Enter, false},
      // Scan codes equal to Enter, Space or Esc do not end the loop.
      {3, ExtendedKey(KeyEnter) + ExtendedKey(KeySpace) + ExtendedKey(KeyEsc) + Left + Enter, true},
      // Focus on " Yes" at the start, Esc chooses " Yes".
      {7, Enter, true},
      {7, Esc, true},
      {7, Tab + Enter, false},
      {7, ShiftTab + Space, false},
      {7, Right + Enter, false},
      {7, Right + Left + Enter, true},
      {7, Tab + Esc, true},
      // Esc chooses button 2.
      {0x13, Esc, false},
      {0x13, Enter, false},
      {0x13, Left + Esc, false},
      {0x13, Left + Enter, true},
      // A question (Yes/No, Esc is No): Y and N answer at once, either case,
      // and whatever the focus; other letters are ignored.
      {Question, "y", true},
      {Question, "Y", true},
      {Question, "n", false},
      {Question, Left + "N", false},
      {Question, "xqy", true},
      {Question | FocusFirstButton, "n", false},
      // The other boxes take no letters: a Yes/No box whose Esc is Yes, and
      // two buttons that are not Yes/No.
      {3, "y" + Enter, false},
      {7, "n" + Enter, true},
      {0x12, "y" + Enter, false},
      // One " Ok": the focus keys do nothing with set 1, they still move with set 0.
      {1, Enter, false},
      {1, Tab + Enter, false},
      {1, ShiftTab + Left + Enter, false},
      {1, Esc, true},
      {5, Enter, true},
      {5, Tab + Right + Enter, true},
      {0, Enter, false},
      {0, Tab + Enter, true},
      {0, Left + Space, true},
      {0, Esc, true},
      // " Ok"/" Cancel".
      {2, Enter, false},
      {2, Left + Enter, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << int(c.Flags) << " case " << (&c - cases));
    StartInProcess({}, c.Keys);
    FillScreen('M', 0x2E);
    SetTextWindow(3, 3, 60, 20);
    SetTextAttribute(0x1A);
    MoveCursor(7, 5);
    std::string before = ScreenCopy();
    bool result = MessageBox("Question", "Line one\rLine two", c.Flags);
    EXPECT_EQ(result, c.Result);
    // The screen, text window, cursor and attribute are back.
    EXPECT_EQ(ScreenCopy(), before);
    EXPECT_EQ(WindowStack.Count, 0);
    TextWindow w = CurrentTextWindow();
    EXPECT_EQ(w.Left, 3);
    EXPECT_EQ(w.Top, 3);
    EXPECT_EQ(w.Right, 60);
    EXPECT_EQ(w.Bottom, 20);
    EXPECT_EQ(CursorX(), 7);
    EXPECT_EQ(CursorY(), 5);
    EXPECT_EQ(TextAttribute(), 0x1A);
  }
}

// The exit code a routine ends the program with; -1 when it returns.
int ExitCodeOf(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
  return -1;
}

// The one box that stops the program reports a missing or corrupt manual: the
// run failed.
TEST(MessageBox, StopFlagClosesTheBoxThenStops) {
  StartInProcess({}, Enter);
  FillScreen('M', 0x2E);
  std::string before = ScreenCopy();
  EXPECT_EQ(ExitCodeOf([] { MessageBox("Error", "Documentation missing", 8); }), ExitFailed);
  EXPECT_EQ(ScreenCopy(), before);
  EXPECT_EQ(WindowStack.Count, 0);
}

TEST(MessageBox, OneLineBoxLayout) {
  StartInProcess({});
  FillScreen('M', 0x2E);
  DrawMessageBox("Warning!", "Hello there", 3);
  // The frame on rows 10 to 17, columns 5 to 74, white on red.
  EXPECT_EQ(CellChar(5, 10), 0xDA);
  EXPECT_EQ(CellChar(74, 10), 0xBF);
  EXPECT_EQ(CellChar(5, 17), 0xC0);
  EXPECT_EQ(CellChar(74, 17), 0xD9);
  EXPECT_EQ(CellText(9, 5, 74), std::string(70, 'M'));
  EXPECT_TRUE(AttrsAre(10, 5, 33, 0x4F));
  // The caption " Warning! " from column 34 on the top row.
  EXPECT_EQ(CellText(10, 34, 43), " Warning! ");
  EXPECT_TRUE(AttrsAre(10, 34, 43, 0x4F));
  // Row 11 empty, the line on row 12 from column 6 in light grey on red.
  EXPECT_EQ(CellText(11, 6, 73), std::string(68, ' '));
  EXPECT_EQ(CellText(12, 6, 17), " Hello there");
  EXPECT_TRUE(AttrsAre(12, 6, 17, 0x47));
  EXPECT_EQ(CellText(13, 6, 73), std::string(68, ' '));
  // Buttons: " Yes" dark grey at 25-36, " No" focused and white at 41-52.
  EXPECT_EQ(CellText(14, 25, 36), "\xD6" + std::string(10, '\xC4') + "\xB7");
  EXPECT_EQ(CellText(15, 25, 36),
            "\xBA  "
            " Yes"
            "    \xBA");
  EXPECT_EQ(CellText(16, 41, 52), "\xD3" + std::string(10, '\xC4') + "\xBD");
  EXPECT_EQ(CellText(15, 41, 52),
            "\xBA   "
            " No"
            "    \xBA");
  for (int row = 14; row <= 16; ++row) {
    EXPECT_TRUE(AttrsAre(row, 25, 36, 0x48)) << row;
    EXPECT_TRUE(AttrsAre(row, 41, 52, 0x4F)) << row;
  }
  // The light-shade shadow: columns 75-76 from row 11 to 18, row 18 from column 6.
  for (int row = 11; row <= 18; ++row) {
    EXPECT_EQ(CellText(row, 75, 76), "\xB0\xB0") << row;
    EXPECT_TRUE(AttrsAre(row, 75, 76, 0x07)) << row;
  }
  EXPECT_EQ(CellText(18, 6, 76), std::string(71, '\xB0'));
  EXPECT_EQ(CellText(18, 5, 5), "M");
  EXPECT_EQ(CellText(10, 75, 76), "MM");
  EXPECT_EQ(CellText(19, 1, 80), std::string(80, 'M'));
  EXPECT_EQ(WindowStack.Count, 1);
  EXPECT_GT(PauseCount(), 0);
}

struct ButtonCase {
  uint8_t Flags;
  int Focus;
  std::string Row15;  // columns 25 to 52, for the two-button sets
};

TEST(MessageBox, ButtonSetsAndFocus) {
  const ButtonCase cases[] = {
      {0, 2, ""},
      {5, 1, ""},
      {2, 2, "\xBA    Ok    \xBA    \xBA  Cancel  \xBA"},
      {7, 1, "\xBA   Yes    \xBA    \xBA    No    \xBA"},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.Flags));
    StartInProcess({});
    FillScreen('M', 0x2E);
    EXPECT_EQ(DrawMessageBox("Caption", "Text", c.Flags), c.Focus);
    std::string row15 = CellText(15, 25, 52);
    if ((c.Flags & 3) < 2) {
      // One " Ok" in its own box at 34-43, white, over the message window's inside.
      EXPECT_EQ(CellText(15, 34, 43), "\xBA   Ok   \xBA");
      EXPECT_TRUE(AttrsAre(15, 34, 43, 0x4F));
      EXPECT_EQ(CellText(15, 25, 33), std::string(9, ' '));
    } else {
      EXPECT_EQ(row15, c.Row15);
      uint8_t first = c.Focus == 1 ? 0x4F : 0x48;
      uint8_t second = c.Focus == 1 ? 0x48 : 0x4F;
      EXPECT_TRUE(AttrsAre(15, 25, 36, first));
      EXPECT_TRUE(AttrsAre(15, 41, 52, second));
    }
  }
}

TEST(MessageBox, TenLinesFillRowsOneToSeventeen) {
  StartInProcess({});
  std::string message = "L1";
  for (int k = 2; k <= 10; ++k) message += "\rL" + std::to_string(k);
  DrawMessageBox("Many", message, 0);
  EXPECT_EQ(CellChar(5, 1), 0xDA);
  EXPECT_EQ(CellText(1, 36, 41), " Many ");
  EXPECT_EQ(CellText(2, 6, 73), std::string(68, ' '));
  for (int k = 1; k <= 10; ++k) {
    std::string line = " L" + std::to_string(k);
    EXPECT_EQ(CellText(2 + k, 6, 5 + static_cast<int>(line.size())), line) << k;
  }
  EXPECT_EQ(CellChar(5, 17), 0xC0);
}

TEST(MessageBox, MoreThanTenLinesStillOpenAndCloseTheirOwnWindow) {
  StartInProcess({}, Enter);
  FillScreen('M', 0x2E);
  std::string before = ScreenCopy();
  std::string message = "first";
  for (int k = 2; k <= 14; ++k) message += "\rline";
  MessageBox("Long", message, 0);
  EXPECT_EQ(ScreenCopy(), before);
  EXPECT_EQ(WindowStack.Count, 0);
}

TEST(MessageBox, MonochromeButtonsAreLightGreyAndKeysStillWork) {
  StartInProcess({}, "", 7);
  DrawMessageBox("Mono", "Text", 3);
  for (int row = 10; row <= 17; ++row) EXPECT_TRUE(AttrsAre(row, 5, 74, 0x07)) << row;
  EXPECT_EQ(CellText(15, 28, 31), " Yes");
  EXPECT_EQ(CellText(15, 45, 47), " No");

  StartInProcess({}, Left + Enter, 7);
  EXPECT_TRUE(MessageBox("Mono", "Text", 3));
  StartInProcess({}, Enter, 7);
  EXPECT_FALSE(MessageBox("Mono", "Text", 3));
}

struct ErrorCase {
  std::string Message;
  int BottomRow;  // the box's bottom frame row
  int CursorRow;  // where the cursor ends, whole screen
};

TEST(ErrorBox, LayoutOfTheRedBoxAcrossTheTop) {
  std::string lines23 = "line 1";
  for (int k = 2; k <= 23; ++k) lines23 += "\rline " + std::to_string(k);
  const ErrorCase cases[] = {
      {"File not found: GAME.nes", 3, 4},
      {"", 3, 4},
      {"first\rsecond line", 4, 5},
      {lines23, 25, 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE("bottom row " + std::to_string(c.BottomRow));
    StartInProcess({}, "", 3, 0x1E);
    // Colours of some earlier window must not leak into the cleared screen.
    DrawBox({10, 5, 70, 20, 14, 2, 1, 3, false});
    SetTextAttribute(0x5A);
    bool stopped = RunToStop([&] { ErrorBox(c.Message); });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(CellChar(1, 1), 0xDA);
    EXPECT_EQ(CellChar(80, 1), 0xBF);
    EXPECT_EQ(CellChar(1, c.BottomRow), 0xC0);
    EXPECT_EQ(CellChar(80, c.BottomRow), 0xD9);
    EXPECT_EQ(CellText(1, 35, 44), "\xC4 Error! \xC4");
    EXPECT_TRUE(AttrsAre(1, 1, 80, 0x4F));
    for (int row = 2; row < c.BottomRow; ++row) {
      EXPECT_EQ(CellChar(1, row), 0xB3);
      EXPECT_EQ(CellChar(80, row), 0xB3);
      EXPECT_TRUE(AttrsAre(row, 1, 80, 0x4F)) << row;
    }
    for (int row = c.BottomRow + 1; row <= 25; ++row) {
      EXPECT_EQ(CellText(row, 1, 80), std::string(80, ' ')) << row;
      EXPECT_TRUE(AttrsAre(row, 1, 80, 0x1E)) << row;
    }
    TextWindow w = CurrentTextWindow();
    EXPECT_EQ(w.Right - w.Left, 79);
    EXPECT_EQ(w.Bottom - w.Top, 24);
    EXPECT_EQ(CursorX(), 1);
    EXPECT_EQ(CursorY(), c.CursorRow);
    EXPECT_EQ(TextAttribute(), 0x1E);
    EXPECT_EQ(CursorStartLine(), 0x0B);
    EXPECT_EQ(CursorEndLine(), 0x0C);
  }
}

TEST(ErrorBox, EachLineIsCentredAndLongLinesStartAtColumnTwo) {
  StartInProcess({});
  std::string wide(78, 'w');
  RunToStop([&] { ErrorBox("File not found: GAME.nes\rab\r" + wide + "\r" + std::string(77, 'v')); });
  EXPECT_EQ(CellText(2, 28, 51), "File not found: GAME.nes");
  EXPECT_EQ(CellChar(27, 2), ' ');
  EXPECT_EQ(CellText(3, 39, 40), "ab");
  EXPECT_EQ(CellText(4, 2, 79), wide);
  EXPECT_EQ(CellText(5, 2, 79), std::string(77, 'v') + " ");
  EXPECT_EQ(CellChar(1, 6), 0xC0);
}

// A message quotes a name in UTF-8: one cell per character, centred by its
// characters; the run ends as a failure.
TEST(ErrorBox, AUtf8NameOneCellPerCharacterAndTheRunFails) {
  StartInProcess({});
  EXPECT_EQ(ExitCodeOf([] { ErrorBox("Cannot open file: pok\xC3\xA9mon \xE3\x83\x9D\xE3\x82\xB1.nes"); }), ExitFailed);
  const std::string shown = "Cannot open file: pok\x82mon ??.nes";
  EXPECT_EQ(CellText(2, 24, 24 + static_cast<int>(shown.size()) - 1), shown);
  EXPECT_EQ(CellChar(23, 2), ' ');
}

// A file error still pending would silence the box's text: the boxes that
// stop the program take it first, so no caller draws a blank box.
TEST(ErrorBox, APendingFileErrorNeverLeavesTheBoxBlank) {
  StartInProcess({});
  RecordFileError(5);
  EXPECT_EQ(ExitCodeOf([] { ErrorBox("Cannot open file: game.nes"); }), ExitFailed);
  EXPECT_NE(Row(2).find("Cannot open file: game.nes"), std::string::npos);
  EXPECT_FALSE(FileErrorPending());

  StartInProcess({}, Enter);
  RecordFileError(5);
  EXPECT_EQ(ExitCodeOf([] { MessageBox("Error", "Documentation missing", StopWhenClosed); }), ExitFailed);
  EXPECT_FALSE(FileErrorPending());
}

TEST(ErrorBox, TheLineForStandardErrorIsOneLineOfPrintableText) {
  EXPECT_EQ(StandardErrorLine("File not found: GAME.nes"), "cartola: File not found: GAME.nes");
  EXPECT_EQ(StandardErrorLine("first line\rs\xC3\xA9"
                              "cond \x1b[31m\n\xE9"),
            "cartola: first line s\xC3\xA9"
            "cond ?[31m??");
}

// A message longer than the inside (a long path) gets the rows it wraps onto,
// so its start stays readable.
TEST(ErrorBox, ALineLongerThanTheInsideGetsTheRowsItWrapsOnto) {
  StartInProcess({});
  const std::string name = std::string(100, 'd') + "/game.nes";
  RunToStop([&] { ErrorBox("Cannot open file: " + name + "\rsecond"); });
  const std::string line = "Cannot open file: " + name;
  EXPECT_EQ(CellText(2, 2, 79), line.substr(0, 78));
  EXPECT_EQ(CellText(3, 2, 50), line.substr(78));
  EXPECT_EQ(CellText(4, 37, 42), "second");
  EXPECT_EQ(CellChar(1, 5), 0xC0);  // the bottom frame below the three rows
  EXPECT_EQ(CursorY(), 6);
}

TEST(ErrorBox, MoreThanTwentyThreeLinesKeepTheBoxOnTheScreen) {
  StartInProcess({});
  std::string message = "top";
  for (int k = 2; k <= 30; ++k) message += "\rline " + std::to_string(k);
  EXPECT_TRUE(RunToStop([&] { ErrorBox(message); }));
  EXPECT_EQ(CellText(1, 35, 44), "\xC4 Error! \xC4");
  EXPECT_EQ(CellChar(1, 25), 0xC0);
  EXPECT_EQ(CellChar(80, 25), 0xD9);
  EXPECT_EQ(CellText(24, 37, 43), "line 30");
}

TEST(ErrorBox, MonochromeDrawsInLightGrey) {
  StartInProcess({}, "", 7);
  RunToStop([] { ErrorBox("Broken"); });
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(AttrsAre(row, 1, 80, 0x07)) << row;
  EXPECT_EQ(CellText(1, 36, 43), " Error! ");
  EXPECT_EQ(CellText(2, 37, 42), "Broken");
}

}  // namespace

}  // namespace cartola
