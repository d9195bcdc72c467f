// Terminal backend: the screen painted into the terminal's normal screen by
// difference, raw keys decoded, the terminal put back at every end.
#include "platform/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii.h"
#include "platform/backends.h"
#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/painter.h"
#include "platform/terminal_mode.h"

namespace cartola {

namespace {

constexpr int PaintIntervalMilliseconds = 40;
constexpr int ReportWaitMilliseconds = 300;

struct TerminalState {
  PainterState Painter;
  KeyInput Input;
  std::string EarlyCodes;  // keys typed before the cursor report arrived
  bool BellDue = false;
  bool PasteMode = false;
  CursorLook StartLook = CursorLook::Underline;
  long long LastPaint = 0;
};

TerminalState Terminal;

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

void ReadTerminalSize(PainterState& painter) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    painter.TerminalColumns = size.ws_col;
    painter.TerminalRows = size.ws_row;
  } else {
    painter.TerminalColumns = 80;
    painter.TerminalRows = 24;
  }
}

// Asks the terminal where its cursor is (0 when it does not answer).
void QueryCursor(int& row, int& column) {
  row = 0;
  column = 1;
  if (!StdinIsTerminal()) return;
  WriteAll("\x1b[6n");
  std::string bytes;
  const long long deadline = NowMilliseconds() + ReportWaitMilliseconds;
  for (;;) {
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) break;
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[64];
    const ssize_t count = read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) break;
    bytes.append(chunk, static_cast<size_t>(count));
    if (TakeCursorReport(bytes, row, column)) break;
  }
  Terminal.EarlyCodes = DecodeKeyBytes(Terminal.Input.Decoder, bytes);
}

// Makes room for the screen below the cursor; the terminal scrolls up as needed.
void PlaceRegion() {
  PainterState& painter = Terminal.Painter;
  const int rowsWanted = painter.TerminalRows < ScreenRows ? painter.TerminalRows : ScreenRows;
  int row = 0;
  int column = 1;
  QueryCursor(row, column);
  std::string out;
  if (row <= 0) {
    // No answer: go to the terminal's bottom row, wherever the cursor was.
    out += "\r" + std::string(static_cast<size_t>(painter.TerminalRows - 1), '\n');
    painter.OriginRow = painter.TerminalRows - rowsWanted + 1;
  } else {
    // Line feeds from the cursor down to where the picture's last row goes;
    // past the bottom they scroll the terminal, so what stood above the
    // cursor moves up (into the scrollback) instead of being painted over.
    const int firstFreeRow = column > 1 ? row + 1 : row;
    const int lineFeeds = firstFreeRow + rowsWanted - 1 - row;
    painter.OriginRow = RegionOrigin(row, column, rowsWanted, painter.TerminalRows);
    out += "\r";
    if (lineFeeds > 0) out += std::string(static_cast<size_t>(lineFeeds), '\n');
  }
  WriteAll(out);
}

// What the terminal gets back at any end: its own colours, auto-wrap, a
// visible cursor in its own style, no paste brackets.
std::string RestoreSequence() {
  std::string out = "\x1b[0m\x1b[?7h\x1b[?25h";
  if (Terminal.Painter.Look != Terminal.StartLook) out += "\x1b[0 q";
  if (Terminal.PasteMode) out += "\x1b[?2004l";
  return out;
}

// For an abnormal end: the cursor below the picture, then the restore.
void UpdateEmergencyRestore() {
  const PainterState& painter = Terminal.Painter;
  const int bottom = painter.OriginRow + VisibleRows(painter) - 1;
  SetEmergencyRestore(RestoreSequence() + MoveSequence(bottom < 1 ? 1 : bottom, 1) + "\r\n");
}

void HandleResize() {
  if (!TakeResize()) return;
  PainterState& painter = Terminal.Painter;
  ReadTerminalSize(painter);
  const int rowsWanted = painter.TerminalRows < ScreenRows ? painter.TerminalRows : ScreenRows;
  if (painter.OriginRow + rowsWanted - 1 > painter.TerminalRows) {
    painter.OriginRow = painter.TerminalRows - rowsWanted + 1;
  }
  painter.Valid = false;
  painter.AtRow = 0;
  painter.Attr = -1;
  UpdateEmergencyRestore();
}

}  // namespace

bool TakeCursorReport(std::string& bytes, int& row, int& column) {
  for (size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    size_t i = start + 2;
    int rowNumber = 0;
    int columnNumber = 0;
    if (!ReadDecimal(bytes, i, rowNumber) || i >= bytes.size() || bytes[i] != ';') continue;
    ++i;
    if (!ReadDecimal(bytes, i, columnNumber) || i >= bytes.size() || bytes[i] != 'R') continue;
    bytes.erase(start, i - start + 1);
    row = rowNumber;
    column = columnNumber;
    return true;
  }
  return false;
}

int RegionOrigin(int cursorRow, int cursorColumn, int rowsWanted, int terminalRows) {
  int origin = cursorColumn > 1 ? cursorRow + 1 : cursorRow;
  if (origin + rowsWanted - 1 > terminalRows) origin = terminalRows - rowsWanted + 1;
  return origin < 1 ? 1 : origin;
}

void StartTerminalBackend() {
  Terminal = TerminalState();
  Terminal.Input.Fd = STDIN_FILENO;
  EnterRawMode();
  ReadTerminalSize(Terminal.Painter);
  Terminal.StartLook = LookOfScanLines(CursorStartLine(), CursorEndLine());
  Terminal.Painter.Look = Terminal.StartLook;
  PlaceRegion();
  Terminal.PasteMode = StdinIsTerminal();
  WriteAll(std::string("\x1b[?7l") + (Terminal.PasteMode ? "\x1b[?2004h" : ""));
  UpdateEmergencyRestore();
}

void PaintTerminal() {
  HandleResize();
  PaintRequest request;
  const TextWindow window = CurrentTextWindow();
  request.Screen = ScreenMemory();
  request.CursorColumn = window.Left + CursorX() - 1;
  request.CursorRow = window.Top + CursorY() - 1;
  request.CursorStart = CursorStartLine();
  request.CursorEnd = CursorEndLine();
  request.Bell = Terminal.BellDue;
  Terminal.BellDue = false;
  const std::string bytes = PaintDifference(Terminal.Painter, request);
  WriteAll(bytes);
  Terminal.LastPaint = NowMilliseconds();
}

void PaintTerminalIfDue() {
  if (NowMilliseconds() - Terminal.LastPaint >= PaintIntervalMilliseconds) PaintTerminal();
}

void RingTerminalBell() { Terminal.BellDue = true; }

void PauseTerminal(int milliseconds) {
  PaintTerminal();
  if (milliseconds <= 0) return;
  timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

KeyWait ReadTerminalKeys(std::string& codes) {
  if (!Terminal.EarlyCodes.empty()) {
    codes += Terminal.EarlyCodes;
    Terminal.EarlyCodes.clear();
    return KeyWait::Keys;
  }
  return ReadKeyInput(Terminal.Input, codes);
}

void FinishTerminalBackend() {
  PaintTerminal();
  const PainterState& painter = Terminal.Painter;
  const TextWindow window = CurrentTextWindow();
  const int cursorRow = window.Top + CursorY() - 1;
  std::string out = RestoreSequence();
  if (cursorRow > VisibleRows(painter)) {
    out += MoveSequence(painter.OriginRow + VisibleRows(painter) - 1, 1) + "\r\n";
  }
  WriteAll(out);
  SetEmergencyRestore("");
  LeaveRawMode();
}

}  // namespace cartola
