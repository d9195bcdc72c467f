// The emulated text screen on the in-memory backend: output with wrapping and
// scrolling inside the text window, control bytes, clearing, cursor moves,
// the pending file error, keys and line input.
#include <gtest/gtest.h>

#include "image/file_services.h"
#include "platform/console.h"
#include "support/in_process.h"
#include "support/key_scripts.h"

namespace cartola {

namespace {

struct ConsoleTest : ::testing::Test {
  void SetUp() override {
    TakeFileError();
    StartMemoryConsole();
  }
  void TearDown() override { TakeFileError(); }
};

std::string Cells(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(CellChar(column + i, row));
  return text;
}

void ExpectCursor(int x, int y) {
  EXPECT_EQ(CursorX(), x);
  EXPECT_EQ(CursorY(), y);
}

TEST_F(ConsoleTest, WrapIsLazySoAFullRowThenLineBreakLeavesNoEmptyRow) {
  WriteText(std::string(80, 'a'));
  ExpectCursor(80, 1);  // wrap pending, cursor stays in the last column
  WriteLine();
  WriteText("next");
  EXPECT_EQ(Row(2), "next");

  StartMemoryConsole();
  WriteText(std::string(80, 'a') + "b");
  EXPECT_EQ(Row(2), "b");
  ExpectCursor(2, 2);
}

TEST_F(ConsoleTest, ControlBytesMoveTheCursorWithoutErasing) {
  WriteText("abc\bX");
  EXPECT_EQ(Row(1), "abX");
  WriteText("\nY");  // line feed keeps the column
  EXPECT_EQ(Row(2), "   Y");
  WriteText("\rZ\a");
  EXPECT_EQ(Row(2), "Z  Y");  // bell places nothing
  ExpectCursor(2, 2);
  WriteText("\r\b\b");  // no move left of the window
  ExpectCursor(1, 2);
  WriteText(std::string("\x01\x00\x1b\xc9", 4));
  EXPECT_EQ(CellChar(1, 2), 0x01);
  EXPECT_EQ(CellChar(2, 2), 0x00);
  EXPECT_EQ(CellChar(3, 2), 0x1b);
  EXPECT_EQ(Row(2), "☺ ←╔");
}

TEST_F(ConsoleTest, OutputScrollsOnlyTheTextWindow) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) PutCell(column, row, '.', 0x07);
  }
  SetTextWindow(10, 5, 14, 7);
  SetTextAttribute(0x1e);
  WriteText("11111222223333344");  // three full rows of the 5-wide window, then two
  EXPECT_EQ(Cells(9, 5, 7), ".22222.");
  EXPECT_EQ(Cells(9, 6, 7), ".33333.");
  EXPECT_EQ(Cells(9, 7, 7), ".44   .");
  EXPECT_EQ(CellAttr(13, 7), 0x1e);  // the new row is blank in the current attribute
  EXPECT_EQ(Cells(9, 4, 7), ".......");
  EXPECT_EQ(Cells(9, 8, 7), ".......");
  ExpectCursor(3, 3);
}

TEST_F(ConsoleTest, LastCellOfTheScreenDoesNotScrollUntilTheNextCharacter) {
  WriteText("top");
  MoveCursor(80, 25);
  WriteText("x");
  EXPECT_EQ(Row(1), "top");
  EXPECT_EQ(CellChar(80, 25), 'x');
  WriteText("\r");  // the pending wrap is dropped
  WriteText("y");
  EXPECT_EQ(Row(1), "top");
  EXPECT_EQ(CellChar(1, 25), 'y');
  MoveCursor(80, 25);
  WriteText("xz");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(24), std::string("y") + std::string(78, ' ') + "x");
  EXPECT_EQ(Row(25), "z");
}

TEST_F(ConsoleTest, WindowAndCursorMovesOutsideAreIgnored) {
  SetTextWindow(5, 3, 20, 10);
  MoveCursor(4, 2);
  ExpectCursor(4, 2);
  const int outside[][2] = {{0, 1}, {1, 0}, {17, 1}, {1, 9}, {-3, 4}};
  for (const auto& move : outside) {
    MoveCursor(move[0], move[1]);
    ExpectCursor(4, 2);
  }
  const int badWindows[][4] = {{0, 1, 10, 10}, {1, 0, 10, 10},  {1, 1, 81, 10},
                               {1, 1, 10, 26}, {11, 1, 10, 10}, {1, 11, 10, 10}};
  for (const auto& w : badWindows) {
    SetTextWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(CurrentTextWindow().Left, 5);
    ExpectCursor(4, 2);
  }
  SetTextWindow(7, 14, 73, 14);  // a single row is a window too
  ExpectCursor(1, 1);
  EXPECT_EQ(CurrentTextWindow().Right, 73);
}

TEST_F(ConsoleTest, ClearingStaysInsideTheWindow) {
  for (int column = 1; column <= ScreenColumns; ++column) PutCell(column, 2, '#', 0x07);
  for (int column = 1; column <= ScreenColumns; ++column) PutCell(column, 3, '#', 0x07);
  SetTextWindow(3, 2, 8, 3);
  SetTextAttribute(0x4f);
  ClearWindow();
  EXPECT_EQ(Cells(1, 2, 10), "##      ##");
  EXPECT_EQ(CellAttr(3, 3), 0x4f);
  EXPECT_EQ(CellAttr(9, 3), 0x07);
  WriteText("ab");
  SetTextWindow(1, 1, 80, 25);
  MoveCursor(5, 3);
  ClearToEndOfRow();
  EXPECT_EQ(Row(3), "##");
  ExpectCursor(5, 3);
}

TEST_F(ConsoleTest, ColourSettersKeepTheOtherHalfOfTheAttribute) {
  SetTextAttribute(0x9c);
  SetTextColor(14);
  EXPECT_EQ(TextAttribute(), 0x1e);
  SetTextBackground(4);
  EXPECT_EQ(TextAttribute(), 0x4e);
  SetTextAttribute(0x8e);
  SetTextBackground(3);
  EXPECT_EQ(TextAttribute(), 0xbe);
}

TEST_F(ConsoleTest, StartValuesOfTheMemoryConsole) {
  StartMemoryConsole("", 7, 0x8f);
  EXPECT_EQ(StartVideoMode(), 7);
  EXPECT_EQ(StartAttribute(), 0x0f);  // blink bit cleared
  EXPECT_EQ(TextAttribute(), 0x0f);
  EXPECT_EQ(CellAttr(40, 12), 0x0f);
  EXPECT_EQ(PauseCount(), 0);
  Pause(5);
  Pause(5);
  EXPECT_EQ(PauseCount(), 2);
}

TEST_F(ConsoleTest, PendingFileErrorSuppressesTextOutputButNotClearing) {
  WriteText("kept");
  RecordFileError(5);
  WriteText("lost");
  WriteLine("lost");
  EXPECT_EQ(Row(1), "kept");
  ExpectCursor(5, 1);
  QueueKeys("typed\r");
  EXPECT_EQ(ReadLine(10), "");
  MoveCursor(3, 1);
  ClearToEndOfRow();
  EXPECT_EQ(Row(1), "ke");
  EXPECT_EQ(TakeFileError(), 5);
  WriteText("!");
  EXPECT_EQ(Row(1), "ke!");
  RecordFileError(5);
  ClearWindow();
  EXPECT_EQ(Row(1), "");
  TakeFileError();
}

TEST_F(ConsoleTest, DataIsWrittenAsCharactersControlBytesIncluded) {
  WriteCharacters(std::string("a\r\n\b\a\x1b[2J\0z", 11));
  const uint8_t expected[] = {'a', 0x0D, 0x0A, 0x08, 0x07, 0x1B, '[', '2', 'J', 0x00, 'z'};
  for (int column = 1; column <= 11; ++column) EXPECT_EQ(CellChar(column, 1), expected[column - 1]) << column;
  ExpectCursor(12, 1);
}

// Pasted text (each character behind its 00h FEh mark) is no key: it never
// chooses a button or an action, yet line input takes it.
TEST_F(ConsoleTest, PastedTextIsForLineInputOnly) {
  const std::string pasted = ExtendedKey(ScanPasted) + " " + ExtendedKey(ScanPasted) + "x";
  QueueKeys(pasted + keys::Enter);
  EXPECT_EQ(ReadKey(), KeyEnter);
  QueueKeys(pasted + keys::Down);
  EXPECT_EQ(ReadKey(), KeyExtended);
  EXPECT_EQ(ReadKey(), ScanDown);
  QueueKeys("a" + pasted + keys::Enter);
  EXPECT_EQ(ReadLine(10), "a x");
}

TEST_F(ConsoleTest, KeysComeFromTheScriptThenEsc) {
  QueueKeys("a" + keys::Down + keys::Enter);
  const uint8_t expected[] = {'a', KeyExtended, ScanDown, KeyEnter, KeyEsc, KeyEsc};
  for (uint8_t key : expected) EXPECT_EQ(ReadKey(), key);
  QueueKeys("z");
  EXPECT_EQ(ReadKey(), 'z');
}

TEST_F(ConsoleTest, ScreenAsPlainTextTrimsRowsAndStopsAtTheLastFilledRow) {
  WriteLine("first   ");
  WriteLine();
  SetTextAttribute(0x47);
  WriteLine(std::string("\xc9\xcd\xbb", 3) + "   ");
  ClearToEndOfRow();  // coloured blanks hold nothing
  EXPECT_EQ(ScreenAsPlainText(), "first\n\n╔═╗\n");
  EXPECT_EQ(ScreenRowText(1).size(), 80u);
}

// Line input in the editor's single-row window over a shown old text.
struct LineCase {
  std::string Keys;
  int MaxLength;
  std::string Line;
  std::string Shown;  // the window's row afterwards, trailing blanks removed
};

TEST_F(ConsoleTest, ReadLineEditsOverTheShownText) {
  const LineCase cases[] = {
      {"abc\r", 126, "abc", "abcZZZZZZZ"},
      {"abcd\b\r", 126, "abc", "abc ZZZZZZ"},
      {"ab\x7f\r", 126, "ab\x7f", "ab\x7fZZZZZZZ"},  // 7Fh is printable here; the decoder turns DEL into 08h
      {"\b\bab\r", 126, "ab", "abZZZZZZZZ"},
      {"abc\x1b"
       "de\r",
       126, "de", "de ZZZZZZZ"},
      {"abcdef\r", 3, "abc", "abcZZZZZZZ"},
      {"a" + keys::Left + "b\t\r", 126, "ab", "abZZZZZZZZ"},
      {"\r", 126, "", "ZZZZZZZZZZ"},
      {"abc", 126, "", "   ZZZZZZZ"},  // input ends: Esc clears, nothing is entered
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    StartMemoryConsole();
    MoveCursor(7, 14);
    WriteText("ZZZZZZZZZZ");
    SetTextWindow(7, 14, 73, 14);
    SetTextAttribute(0x47);
    QueueKeys(c.Keys);
    EXPECT_EQ(ReadLine(c.MaxLength), c.Line);
    std::string shown = Row(14).substr(6);
    if (!c.Line.empty()) {
      EXPECT_EQ(CellAttr(7, 14), 0x47);  // echo in the current attribute
    }
    std::string expected;
    for (char ch : c.Shown) expected += ch == '\x7f' ? "⌂" : std::string(1, ch);
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(ConsoleTest, ReadLineLongerThanTheWindowScrollsItAndBackspacesAcrossTheEdge) {
  SetTextWindow(7, 14, 73, 14);  // 67 columns
  const std::string typed = std::string(67, 'x') + "yz";
  QueueKeys(typed + "\r");
  EXPECT_EQ(ReadLine(126), typed);
  EXPECT_EQ(Row(14), "      yz");

  SetTextWindow(7, 14, 73, 14);
  QueueKeys(std::string(67, 'x') + "\b\b!\r");
  EXPECT_EQ(ReadLine(126), std::string(65, 'x') + "!");
  EXPECT_EQ(Row(14), "      " + std::string(65, 'x') + "!");
  EXPECT_EQ(CursorX(), 67);

  SetTextWindow(1, 1, 80, 1);
  QueueKeys(std::string(130, 'q') + "\r");
  EXPECT_EQ(ReadLine(126).size(), 126u);
}

}  // namespace

}  // namespace cartola
