// Windows console backend: the cells written into the console's buffer by
// difference, with the PC attribute bits as they are (they are the
// console's own) and the characters of code page 437; keys read as console
// events and given as the PC's key codes. The picture starts at the cursor's
// line and stays in the buffer after the program ends.
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_input.h"
#include "platform/painter.h"
#include "platform/raw_mode.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/console_mode.h"
#include "platform/windows/windows_console_backend.h"

namespace cartola {

namespace {

constexpr ULONGLONG PaintIntervalMilliseconds = 40;

// The console's cursor size (percent of the cell) for each look.
DWORD CursorPercent(CursorLook look) { return look == CursorLook::Block ? 100 : 25; }

void WriteConsoleText(HANDLE out, const wchar_t* text) {
  DWORD written = 0;
  WriteConsoleW(out, text, static_cast<DWORD>(std::wcslen(text)), &written, nullptr);
}

struct WindowsConsoleBackend final : ConsoleBackend {
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE In = GetStdHandle(STD_INPUT_HANDLE);
  bool KeysFromConsole = StreamIsConsole(STD_INPUT_HANDLE);
  KeyInput Input;  // keys from standard input's bytes when it is not the console
  uint8_t Shown[ScreenBytes] = {};
  bool Valid = false;
  int OriginRow = 0;  // buffer row of screen row 1
  int Columns = ScreenColumns;
  int Rows = ScreenRows;
  CursorLook Look = CursorLook::Unknown;
  bool BellDue = false;
  ULONGLONG LastPaint = 0;

  WindowsConsoleBackend() {
    SaveConsoleOutput();
    EnterRawMode();
    PlaceRegion();
  }

  // Makes room for the picture from the cursor's line down: line feeds move
  // the cursor to where its last row goes, scrolling the buffer at its end.
  void PlaceRegion() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(Out, &info)) return;
    const int windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
    Rows = windowRows < ScreenRows ? windowRows : ScreenRows;
    Columns = info.dwSize.X < ScreenColumns ? info.dwSize.X : ScreenColumns;
    const int firstFree = info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y + 1 : info.dwCursorPosition.Y;
    std::wstring feeds =
        L"\r" + std::wstring(static_cast<size_t>(firstFree + Rows - 1 - info.dwCursorPosition.Y), L'\n');
    WriteConsoleText(Out, feeds.c_str());
    if (GetConsoleScreenBufferInfo(Out, &info)) OriginRow = info.dwCursorPosition.Y - Rows + 1;
    if (OriginRow < 0) OriginRow = 0;
    SetEndingRow(OriginRow + Rows - 1);
  }

  // Writes the cells of row `row` (0-based) from `first` to `last` that differ.
  void WriteCells(const uint8_t* screen, int row, int first, int last) {
    std::vector<CHAR_INFO> cells(static_cast<size_t>(last - first + 1));
    for (int column = first; column <= last; ++column) {
      const uint8_t* cell = screen + (row * ScreenColumns + column) * 2;
      CHAR_INFO& out = cells[static_cast<size_t>(column - first)];
      out.Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell[0]));
      out.Attributes = cell[1];
    }
    SMALL_RECT area{static_cast<SHORT>(first), static_cast<SHORT>(OriginRow + row), static_cast<SHORT>(last),
                    static_cast<SHORT>(OriginRow + row)};
    WriteConsoleOutputW(Out, cells.data(), COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0}, &area);
  }

  void PaintCells(const uint8_t* screen) {
    for (int row = 0; row < Rows; ++row) {
      int first = -1;
      int last = -1;
      for (int column = 0; column < Columns; ++column) {
        const int at = (row * ScreenColumns + column) * 2;
        if (Valid && Shown[at] == screen[at] && Shown[at + 1] == screen[at + 1]) continue;
        if (first < 0) first = column;
        last = column;
      }
      if (first >= 0) WriteCells(screen, row, first, last);
    }
    std::memcpy(Shown, screen, ScreenBytes);
    Valid = true;
  }

  void PaintCursor() {
    const int column = CursorScreenColumn() - 1;
    const int row = CursorScreenRow() - 1;
    if (column < Columns && row < Rows)
      SetConsoleCursorPosition(Out, COORD{static_cast<SHORT>(column), static_cast<SHORT>(OriginRow + row)});
    const CursorLook look = LookOfScanLines(CursorStartLine(), CursorEndLine());
    if (look == Look) return;
    Look = look;
    CONSOLE_CURSOR_INFO cursor{CursorPercent(look), look != CursorLook::Hidden};
    SetConsoleCursorInfo(Out, &cursor);
  }

  void Paint() override {
    PaintCells(ScreenMemory());
    PaintCursor();
    if (BellDue) WriteConsoleText(Out, L"\a");
    BellDue = false;
    LastPaint = GetTickCount64();
  }

  void PaintIfDue() override {
    if (GetTickCount64() - LastPaint >= PaintIntervalMilliseconds) Paint();
  }

  // A console that changed its size gets the whole picture again.
  void Resized() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(Out, &info)) return;
    Columns = info.dwSize.X < ScreenColumns ? info.dwSize.X : ScreenColumns;
    Valid = false;
  }

  KeyWait ReadKeys(std::string& codes) override {
    if (!KeysFromConsole) return ReadKeyInput(Input, codes);
    INPUT_RECORD records[32];
    DWORD count = 0;
    if (!ReadConsoleInputW(In, records, 32, &count)) return KeyWait::EndOfInput;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) Resized();
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
      ConsoleKey key;
      key.VirtualKey = event.wVirtualKeyCode;
      key.ScanCode = event.wVirtualScanCode;
      key.Character = static_cast<char16_t>(event.uChar.UnicodeChar);
      key.Shift = (event.dwControlKeyState & SHIFT_PRESSED) != 0;
      const std::string press = PcKeyCodes(key);
      for (WORD repeat = 0; repeat < event.wRepeatCount; ++repeat) codes += press;
    }
    return KeyWait::Keys;
  }

  // The bell goes out with the next paint.
  void RingBell() override { BellDue = true; }

  void Pause(int milliseconds) override {
    Paint();
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
  }

  void IgnoreBreak() override { IgnoreInterruptSignal(); }

  // The cursor stays where the program left it, unless that is below the
  // picture: then the next line after it.
  void Finish() override {
    if (CursorScreenRow() <= Rows) SetEndingRow(-1);
    LeaveRawMode();
  }
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenWindowsConsoleBackend() { return std::make_unique<WindowsConsoleBackend>(); }

}  // namespace cartola
