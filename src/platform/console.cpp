// The emulated PC text screen: screen memory, text window, cursor, attribute,
// text output and keys. The backend in use shows the screen and supplies keys.
#include "platform/console.h"
#include "platform/keys.h"

#include <cstring>
#include <vector>

#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/ending_signals.h"
#include "platform/memory_backend.h"
#include "platform/pending_error.h"
#include "platform/standard_streams.h"

namespace cartola {

namespace {

constexpr uint8_t Blank = 0x20;

struct ConsoleState {
  uint8_t Screen[ScreenBytes] = {};
  TextWindow Window;
  int X = 1;  // cursor, relative to the window
  int Y = 1;
  bool WrapPending = false;
  uint8_t Attr = 0x07;
  uint16_t StartMode = 3;
  uint8_t StartAttr = 0x07;
  uint8_t CursorStart = 0x06;
  uint8_t CursorEnd = 0x07;
  std::unique_ptr<ConsoleBackend> Backend = OpenMemoryBackend();
  std::string Keys;     // PC key codes; those from KeysRead on are not read yet
  size_t KeysRead = 0;  // (an index: a key read moves no bytes)
  bool InputEnded = false;
  int Pauses = 0;
  int Bells = 0;
  bool Finished = false;
  std::vector<std::string> Notices;  // for standard error at the end
  int MarkColumn = 0;                // the cell ScreenAsPlainText shows as ">"; 0 none
  int MarkRow = 0;
};

ConsoleState State;

int WindowWidth() { return State.Window.Right - State.Window.Left + 1; }
int WindowHeight() { return State.Window.Bottom - State.Window.Top + 1; }

uint8_t* CellAt(int column, int row) { return State.Screen + (row - 1) * ScreenColumns * 2 + (column - 1) * 2; }

// The cursor's cell: the window lies on the screen and the cursor in the
// window, so no bounds check is needed.
uint8_t* CursorCell() { return CellAt(State.Window.Left + State.X - 1, State.Window.Top + State.Y - 1); }

// `count` cells from `cell` on, blank in `attr`.
void BlankCells(uint8_t* cell, int count, uint8_t attr) {
  for (uint8_t* end = cell + count * 2; cell < end; cell += 2) {
    cell[0] = Blank;
    cell[1] = attr;
  }
}

void ResetState(uint16_t startMode, uint8_t startAttr) {
  State = ConsoleState();
  State.StartMode = startMode;
  State.StartAttr = startAttr & 0x7F;
  State.Attr = State.StartAttr;
  if (startMode == 7) {
    State.CursorStart = 0x0B;
    State.CursorEnd = 0x0C;
  }
  for (int i = 0; i < ScreenBytes; i += 2) {
    State.Screen[i] = Blank;
    State.Screen[i + 1] = State.StartAttr;
  }
}

// Scrolls the text window up by one row; the new bottom row is blank.
void ScrollWindowUp() {
  const TextWindow& w = State.Window;
  const size_t rowBytes = static_cast<size_t>(WindowWidth()) * 2;
  for (int row = w.Top; row < w.Bottom; ++row) {
    std::memmove(CellAt(w.Left, row), CellAt(w.Left, row + 1), rowBytes);
  }
  BlankCells(CellAt(w.Left, w.Bottom), WindowWidth(), State.Attr);
}

void LineFeed() {
  State.WrapPending = false;
  if (State.Y < WindowHeight()) {
    ++State.Y;
  } else {
    ScrollWindowUp();
  }
}

void PlaceCharacter(uint8_t ch) {
  if (State.WrapPending) {
    State.X = 1;
    LineFeed();
  }
  uint8_t* cell = CursorCell();
  cell[0] = ch;
  cell[1] = State.Attr;
  if (State.X < WindowWidth()) {
    ++State.X;
  } else {
    State.WrapPending = true;
  }
}

// Places `count` characters as PlaceCharacter would one at a time, but a
// row's stretch at a time; `next` gives each character in turn.
template <typename Next>
void PlaceCharacters(size_t count, Next next) {
  while (count > 0) {
    if (State.WrapPending) {
      State.X = 1;
      LineFeed();
    }
    const size_t room = static_cast<size_t>(WindowWidth() - State.X + 1);
    const size_t placed = count < room ? count : room;
    uint8_t* cell = CursorCell();
    for (uint8_t* end = cell + placed * 2; cell < end; cell += 2) {
      cell[0] = next();
      cell[1] = State.Attr;
    }
    count -= placed;
    if (placed < room) {
      State.X += static_cast<int>(placed);
    } else {
      State.X = WindowWidth();
      State.WrapPending = true;
    }
  }
}

// The bytes the text output acts on instead of placing them.
bool IsControlByte(uint8_t ch) { return ch == '\r' || ch == '\n' || ch == 0x08 || ch == 0x07; }

void WriteByte(uint8_t ch) {
  switch (ch) {
    case '\r':
      State.X = 1;
      State.WrapPending = false;
      break;
    case '\n': LineFeed(); break;
    case 0x08:
      if (State.X > 1) --State.X;
      State.WrapPending = false;
      break;
    case 0x07:
      ++State.Bells;
      State.Backend->RingBell();
      break;
    default: PlaceCharacter(ch);
  }
}

bool KeysWaiting() { return State.KeysRead < State.Keys.size(); }

// Key codes after those not read yet; the ones read are dropped first.
void AddKeys(const std::string& codes) {
  State.Keys.erase(0, State.KeysRead);
  State.KeysRead = 0;
  State.Keys += codes;
}

// Fetches more key codes from the backend; false when input has ended.
bool FetchKeys() {
  if (State.InputEnded) return false;
  for (;;) {
    std::string codes;
    State.Backend->Paint();
    if (State.Backend->ReadKeys(codes) == KeyWait::EndOfInput) {
      State.InputEnded = true;
      return false;
    }
    if (!codes.empty()) {
      AddKeys(codes);
      return true;
    }
  }
}

// Takes the next key byte; false when input has ended (no byte taken).
bool TakeKeyByte(uint8_t& key) {
  if (!KeysWaiting() && !FetchKeys()) return false;
  key = static_cast<uint8_t>(State.Keys[State.KeysRead++]);
  return true;
}

// Removes the character left of the cursor from the screen during line input.
void EraseTypedCharacter() {
  if (State.WrapPending) {
    State.WrapPending = false;
  } else if (State.X > 1) {
    --State.X;
  } else if (State.Y > 1) {
    --State.Y;
    State.X = WindowWidth();
  }
  PutCell(CursorScreenColumn(), CursorScreenRow(), Blank, State.Attr);
}

}  // namespace

// --- Start and stop -----------------------------------------------------------

// The backend starts after the reset: it reads the start cursor shape.
void StartConsole() {
  PrepareEndingSignals();
  ResetState(3, 0x07);
  State.Backend = ChooseConsoleBackend();
}

void StartScreenlessConsole() {
  PrepareEndingSignals();
  ResetState(3, 0x07);
  State.Backend = OpenScreenlessBackend();
}

void StartMemoryConsole(const std::string& keys, uint16_t startMode, uint8_t startAttr) {
  ResetState(startMode, startAttr);
  State.Keys = keys;
}

void QueueKeys(const std::string& keys) {
  AddKeys(keys);
  State.InputEnded = false;
}

void FinishConsole() {
  if (State.Finished) return;
  State.Finished = true;
  State.Backend->Paint();
  State.Backend->Finish();
  for (const std::string& line : State.Notices) State.Backend->ReportNotice(line);
}

// --- Screen memory -------------------------------------------------------------

uint8_t* ScreenMemory() { return State.Screen; }

uint8_t CellChar(int column, int row) { return CellAt(column, row)[0]; }
uint8_t CellAttr(int column, int row) { return CellAt(column, row)[1]; }

void PutCell(int column, int row, uint8_t ch, uint8_t attr) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  uint8_t* cell = CellAt(column, row);
  cell[0] = ch;
  cell[1] = attr;
}

uint16_t StartVideoMode() { return State.StartMode; }
uint8_t StartAttribute() { return State.StartAttr; }

// --- Text window, cursor, attribute ---------------------------------------------

void SetTextWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows) return;
  if (left > right || top > bottom) return;
  State.Window = TextWindow{left, top, right, bottom};
  State.X = 1;
  State.Y = 1;
  State.WrapPending = false;
}

TextWindow CurrentTextWindow() { return State.Window; }

void MoveCursor(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
  State.X = x;
  State.Y = y;
  State.WrapPending = false;
}

int CursorX() { return State.X; }
int CursorY() { return State.Y; }
int CursorScreenColumn() { return State.Window.Left + State.X - 1; }
int CursorScreenRow() { return State.Window.Top + State.Y - 1; }

uint8_t TextAttribute() { return State.Attr; }
void SetTextAttribute(uint8_t attr) { State.Attr = attr; }

void SetTextColor(int foreground) { State.Attr = static_cast<uint8_t>((State.Attr & 0x70) | (foreground & 0x0F)); }

void SetTextBackground(int background) {
  State.Attr = static_cast<uint8_t>((State.Attr & 0x8F) | ((background & 0x07) << 4));
}

// --- Text output -------------------------------------------------------------------

void WriteText(std::string_view text) {
  if (FileErrorPending()) return;
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = at + text.size();
  while (at < end) {
    const uint8_t* stop = at;
    while (stop < end && !IsControlByte(*stop)) ++stop;
    PlaceCharacters(static_cast<size_t>(stop - at), [&] { return *at++; });
    if (at < end) WriteByte(*at++);
  }
}

void WriteCharacters(std::string_view text) {
  if (FileErrorPending()) return;
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  PlaceCharacters(text.size(), [&] { return *at++; });
}

void WriteRepeated(uint8_t ch, int count) {
  if (FileErrorPending() || count <= 0) return;
  if (IsControlByte(ch)) {
    for (int i = 0; i < count; ++i) WriteByte(ch);
  } else {
    PlaceCharacters(static_cast<size_t>(count), [ch] { return ch; });
  }
}

void WriteLine(std::string_view text) {
  if (FileErrorPending()) return;
  WriteText(text);
  WriteText("\r\n");
}

// Clearing is no text output: it goes on while a file error is pending.
void ClearWindow() {
  const TextWindow& w = State.Window;
  for (int row = w.Top; row <= w.Bottom; ++row) BlankCells(CellAt(w.Left, row), WindowWidth(), State.Attr);
  State.X = 1;
  State.Y = 1;
  State.WrapPending = false;
}

void ClearToEndOfRow() { BlankCells(CursorCell(), WindowWidth() - State.X + 1, State.Attr); }

// --- Keys, pauses, cursor shape ------------------------------------------------------

// Pasted text is no key: a pasted character (its mark, then itself) is passed
// over, so that it cannot press a button or choose an action.
bool KeyInputEnded() { return State.InputEnded && !KeysWaiting(); }

uint8_t ReadKey() {
  for (;;) {
    uint8_t key = KeyEsc;
    if (!TakeKeyByte(key)) return KeyEsc;
    if (key != KeyExtended) return key;
    // The scan code comes with its 00h; only a look at it, unless it is the mark.
    if (!KeysWaiting() && !FetchKeys()) return key;
    if (static_cast<uint8_t>(State.Keys[State.KeysRead]) != ScanPasted) return key;
    uint8_t pasted = 0;
    TakeKeyByte(pasted);  // the mark
    TakeKeyByte(pasted);  // the pasted character
  }
}

std::string ReadLine(int maxLength) {
  if (FileErrorPending()) return "";
  std::string line;
  for (;;) {
    uint8_t key = 0;
    if (!TakeKeyByte(key)) key = KeyEsc;  // input has ended: the line is dropped
    if (key == 0x00) {
      TakeKeyByte(key);  // an extended key: its scan code is not part of the line
      // ...but a pasted character behind its mark is.
      if (key == ScanPasted && TakeKeyByte(key) && key >= 0x20 && static_cast<int>(line.size()) < maxLength) {
        line += static_cast<char>(key);
        PlaceCharacter(key);
      }
    } else if (key == '\r') {
      return line;
    } else if (key == 0x08) {
      if (!line.empty()) {
        line.pop_back();
        EraseTypedCharacter();
      }
    } else if (key == KeyEsc) {
      while (!line.empty()) {
        line.pop_back();
        EraseTypedCharacter();
      }
      if (State.InputEnded) return line;
    } else if (key >= 0x20 && static_cast<int>(line.size()) < maxLength) {
      line += static_cast<char>(key);
      PlaceCharacter(key);
    }
  }
}

void Pause(int milliseconds) {
  ++State.Pauses;
  State.Backend->Pause(milliseconds);
}

int PauseCount() { return State.Pauses; }

int BellCount() { return State.Bells; }

void PaintIfDue() { State.Backend->PaintIfDue(); }

void SetCursorScanLines(uint8_t start, uint8_t end) {
  State.CursorStart = start;
  State.CursorEnd = end;
}

uint8_t CursorStartLine() { return State.CursorStart; }
uint8_t CursorEndLine() { return State.CursorEnd; }

void IgnoreBreak() { State.Backend->IgnoreBreak(); }

void ReportError(const std::string& line) { State.Backend->ReportError(line); }

void ConsoleBackend::ReportError(const std::string& line) {
  if (!StandardErrorIsTerminal()) WriteStandardErrorLine(line);
}

void ReportNotice(const std::string& line) { State.Notices.push_back(line); }

void ConsoleBackend::ReportNotice(const std::string& line) { WriteStandardErrorLine(line); }

// --- Tests ---------------------------------------------------------------------------

std::string ScreenRowText(int row) {
  std::string text;
  if (row < 1 || row > ScreenRows) return text;
  for (int column = 1; column <= ScreenColumns; ++column) {
    AppendCp437AsUtf8(text, CellChar(column, row));
  }
  return text;
}

void MarkCellInText(int column, int row) {
  const bool inside = column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
  State.MarkColumn = inside ? column : 0;
  State.MarkRow = inside ? row : 0;
}

std::string ScreenAsPlainText() {
  std::string rows[ScreenRows];
  int last = 0;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) {
      const bool marked = column == State.MarkColumn && row == State.MarkRow;
      AppendCp437AsUtf8(text, marked ? '>' : CellChar(column, row));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) last = row;
    rows[row - 1] = text;
  }
  std::string out;
  for (int row = 1; row <= last; ++row) out += rows[row - 1] + "\n";
  return out;
}

}  // namespace cartola
