// Framed boxes, shadows, the opening animation and the stack of saved screens.
//
// Choices of this program where the drawing rules leave room:
// - Shadow kinds 6 to 9 (left and below) store the values of kinds 1, 3, 4
//   and 5: 6 darkens the cell (its 16-bit value AND 0007h), 7 light shade,
//   8 medium shade, 9 dark shade, each of the shades in attribute 07h.
// - Frame style 6 keeps its rules: its text window is the inside between
//   them, (x1 + 1, y1 + 1)-(x2 - 1, y2 - 1), as for every framed style.
// - In monochrome mode (7) there is one screen memory: shadows are stored as
//   in colour, and the bottom-right corner cell (80, 25) takes attribute 07h
//   like the rest of the frame.
// - The opening animation never draws outside the final box: for a box
//   narrower than five columns its intermediate frames take the box's width.
#include "screen/boxes.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/stop.h"

namespace cartola {

WindowStackState WindowStack;

namespace {

struct FrameChars {
  char TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

FrameChars FrameStyleChars(int frameStyle) {
  switch (frameStyle) {
    case 2: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
    case 3: return {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'};
    case 4: return {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'};
    case 5: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 6: return {'\xC4', '\xC4', '\xC4', '\xC4', '\xC4', ' '};
    default: return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
  }
}

struct BoxLook {
  FrameChars Chars;
  uint8_t DrawAttr;  // background x 16 + foreground; 07h in monochrome
};

BoxLook MakeLook(int foreground, int background, int frameStyle) {
  uint8_t colour = static_cast<uint8_t>(background * 16 + foreground);
  return {FrameStyleChars(frameStyle), WindowStack.StartMode == 7 ? uint8_t{0x07} : colour};
}

bool BoxAccepted(int x1, int y1, int x2, int y2) {
  bool columnsOnScreen = x1 >= 1 && x1 <= ScreenColumns && x2 >= 1 && x2 <= ScreenColumns;
  bool rowsOnScreen = y1 >= 1 && y1 <= ScreenRows && y2 >= 1 && y2 <= ScreenRows;
  return columnsOnScreen && rowsOnScreen && x2 - x1 >= 2 && y2 - y1 >= 2;
}

// A frame's row: `first`, `inner` copies of `middle`, then `last` (none
// when 0), through the text output.
void WriteFrameRow(char first, int inner, char middle, char last) {
  WriteRepeated(static_cast<uint8_t>(first), 1);
  WriteRepeated(static_cast<uint8_t>(middle), inner);
  if (last != 0) WriteRepeated(static_cast<uint8_t>(last), 1);
}

// One complete, filled frame with corners (a, b) and (c, d).
void DrawFrame(int a, int b, int c, int d, const BoxLook& look) {
  const FrameChars& f = look.Chars;
  int inner = c - a - 1;
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  SetTextAttribute(look.DrawAttr);
  MoveCursor(a, b);
  WriteFrameRow(f.TopLeft, inner, f.Horizontal, f.TopRight);
  for (int row = b + 1; row <= d - 1; ++row) {
    MoveCursor(a, row);
    WriteFrameRow(f.Vertical, inner, ' ', f.Vertical);
  }
  MoveCursor(a, d);
  WriteFrameRow(f.BottomLeft, inner, f.Horizontal, 0);
  if (c == ScreenColumns && d == ScreenRows) {
    // Written through the text output this cell would scroll the screen.
    PutCell(ScreenColumns, ScreenRows, static_cast<uint8_t>(f.BottomRight), look.DrawAttr);
  } else {
    WriteRepeated(static_cast<uint8_t>(f.BottomRight), 1);
  }
}

// The box grows from a narrow column in its middle, first in height, then in
// width; each intermediate frame is followed by a 5 ms pause.
void AnimateFrame(int x1, int y1, int x2, int y2, const BoxLook& look) {
  int cx = (x1 + x2) / 2;
  int cy = (y1 + y2) / 2;
  int left = std::max(x1, cx - 2);
  int right = std::min(x2, cx + 2);
  for (int i = 2; i <= (y2 - y1) / 2; ++i) {
    DrawFrame(left, cy - i, right, cy + i, look);
    Pause(5);
  }
  for (int i = 2; i <= (x2 - x1) / 2; ++i) {
    DrawFrame(cx - i, y1, cx + i, y2, look);
    Pause(5);
  }
  DrawFrame(x1, y1, x2, y2, look);
}

void StoreShadowCell(int column, int row, int shadowKind) {
  switch (shadowKind) {
    case 1:
    case 6: PutCell(column, row, CellChar(column, row) & 0x07, 0x00); break;
    case 2: PutCell(column, row, 0x00, 0x00); break;
    case 3:
    case 7: PutCell(column, row, 0xB0, 0x07); break;
    case 4:
    case 8: PutCell(column, row, 0xB1, 0x07); break;
    case 5:
    case 9: PutCell(column, row, 0xB2, 0x07); break;
    default: break;
  }
}

// Columns `firstColumn` and the next one on rows y1 + 1 to y2 + 1, then row
// y2 + 1 from `bottomFrom` to `bottomTo`.
void StoreShadow(int firstColumn, int bottomFrom, int bottomTo, int y1, int y2, int shadowKind) {
  for (int row = y1 + 1; row <= y2 + 1; ++row) {
    StoreShadowCell(firstColumn, row, shadowKind);
    StoreShadowCell(firstColumn + 1, row, shadowKind);
  }
  for (int column = bottomFrom; column <= bottomTo; ++column) {
    StoreShadowCell(column, y2 + 1, shadowKind);
  }
}

void DrawShadow(int x1, int y1, int x2, int y2, int shadowKind) {
  if (shadowKind >= 1 && shadowKind <= 5 && x2 <= 78 && y2 <= 24) {
    StoreShadow(x2 + 1, x1 + 1, x2 + 1, y1, y2, shadowKind);
  } else if (shadowKind >= 6 && shadowKind <= 9 && x1 >= 3 && y2 <= 24) {
    StoreShadow(x1 - 2, x1 - 2, x2 - 1, y1, y2, shadowKind);
  }
}

}  // namespace

std::string RepeatChar(int count, char ch) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

void InitScreenKit() {
  for (SavedWindow& entry : WindowStack.Entries) entry.Screen.reset();
  WindowStack.Count = 0;
  WindowStack.StartMode = StartVideoMode();
  WindowStack.BaseAttr = StartAttribute();
}

void DrawBox(const Box& box) {
  if (!BoxAccepted(box.X1, box.Y1, box.X2, box.Y2)) return;
  BoxLook look = MakeLook(box.Foreground, box.Background, box.FrameStyle);
  if (box.Explode) {
    AnimateFrame(box.X1, box.Y1, box.X2, box.Y2, look);
  } else {
    DrawFrame(box.X1, box.Y1, box.X2, box.Y2, look);
  }
  DrawShadow(box.X1, box.Y1, box.X2, box.Y2, box.ShadowKind);
  if (box.FrameStyle == 5) {
    SetTextWindow(box.X1, box.Y1, box.X2, box.Y2);
  } else {
    SetTextWindow(box.X1 + 1, box.Y1 + 1, box.X2 - 1, box.Y2 - 1);
  }
  ClearWindow();
}

void OpenWindow(const Box& box) {
  if (!BoxAccepted(box.X1, box.Y1, box.X2, box.Y2)) return;
  if (WindowStack.Count >= MaxSavedWindows) {
    WriteLine("Too many windows!");
    StopProgram(ExitFailed);
  }
  SavedWindow& entry = WindowStack.Entries[WindowStack.Count];
  TextWindow window = CurrentTextWindow();
  entry.Left = static_cast<uint8_t>(window.Left);
  entry.Top = static_cast<uint8_t>(window.Top);
  entry.Right = static_cast<uint8_t>(window.Right);
  entry.Bottom = static_cast<uint8_t>(window.Bottom);
  entry.Attr = TextAttribute();
  entry.CursorX = static_cast<uint8_t>(CursorX());
  entry.CursorY = static_cast<uint8_t>(CursorY());
  entry.Screen.reset(new uint8_t[ScreenBytes]);
  std::memcpy(entry.Screen.get(), ScreenMemory(), ScreenBytes);
  ++WindowStack.Count;
  DrawBox(box);
}

void CloseWindow() {
  if (WindowStack.Count == 0) return;
  SavedWindow& entry = WindowStack.Entries[WindowStack.Count - 1];
  std::memcpy(ScreenMemory(), entry.Screen.get(), ScreenBytes);
  entry.Screen.reset();
  SetTextWindow(entry.Left, entry.Top, entry.Right, entry.Bottom);
  MoveCursor(entry.CursorX, entry.CursorY);
  SetTextAttribute(entry.Attr);
  --WindowStack.Count;
}

namespace {

// Where a caption of length `length` starts for `position`; (1, 1) when the
// position is unknown or falls outside the screen.
void CaptionStart(const TextWindow& w, int length, int position, int& column, int& row) {
  switch (position) {
    case 1:
      column = w.Left + 1;
      row = w.Top - 1;
      break;
    case 2:
      column = (w.Left + w.Right - length) / 2;
      row = w.Top - 1;
      break;
    case 3:
      column = w.Right - length;
      row = w.Top - 1;
      break;
    case 4:
      column = w.Left + 1;
      row = w.Bottom + 1;
      break;
    case 5:
      column = (w.Left + w.Right - length) / 2;
      row = w.Bottom + 1;
      break;
    case 6:
      column = w.Right - length;
      row = w.Bottom + 1;
      break;
    default:
      column = 0;
      row = 0;
      break;
  }
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) {
    column = 1;
    row = 1;
  }
}

}  // namespace

void FrameTitle(const std::string& text, int position) {
  if (text.empty()) return;
  std::string caption = (" " + text + " ").substr(0, 255);
  uint8_t attr = TextAttribute();
  int cursorX = CursorX();
  int cursorY = CursorY();
  TextWindow window = CurrentTextWindow();
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  int column = 1;
  int row = 1;
  CaptionStart(window, static_cast<int>(caption.size()), position, column, row);
  MoveCursor(column, row);
  SetTextAttribute(static_cast<uint8_t>((attr & 0x0F) | (CellAttr(column, row) & 0x70)));
  WriteCharacters(caption);
  SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
  MoveCursor(cursorX, cursorY);
  SetTextAttribute(attr);
}

void CenterLine(const std::string& text) {
  TextWindow window = CurrentTextWindow();
  int width = window.Right - window.Left + 1;
  int length = static_cast<int>(text.size());
  if (length < width) MoveCursor((width + 1 - length) / 2, CursorY());
  WriteCharacters(text);  // one row: its bytes (an error box's file name) are data
}

void ResetScreenWindow() {
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  SetTextAttribute(WindowStack.BaseAttr);
}

}  // namespace cartola
