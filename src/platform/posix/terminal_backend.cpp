// Terminal backend: the screen painted into the terminal's normal screen by
// difference, raw keys decoded, the terminal put back at every end.
#include "platform/posix/terminal_backend.h"
#include "platform/standard_streams.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/painter.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/write_all.h"
#include "platform/terminal_region.h"

namespace cartola {

namespace {

constexpr int PaintIntervalMilliseconds = 40;
constexpr int ReportWaitMilliseconds = 300;

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WriteOut(const std::string& bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

// NO_COLOR set and not empty: the user asks for no colours at all.
bool NoColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

// Said once the terminal is given back, when the final picture did not fit.
void ReportSmallTerminal(const PainterState& painter) {
  const std::string line = "cartola: the screen needs " + std::to_string(ScreenColumns) + "x" +
                           std::to_string(ScreenRows) + "; this terminal has " +
                           std::to_string(painter.TerminalColumns) + "x" + std::to_string(painter.TerminalRows);
  WriteStandardErrorLine(line);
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

// Asks the terminal where its cursor is (row 0 when it does not answer); the
// bytes that came with the answer are typed keys.
std::string QueryCursor(int& row, int& column) {
  row = 0;
  column = 1;
  if (!StdinIsTerminal()) return "";
  WriteOut("\x1b[6n");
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
  return bytes;
}

struct TerminalBackend final : ConsoleBackend {
  PainterState Painter;
  KeyInput Input;
  std::string EarlyCodes;  // keys typed before the cursor report arrived
  bool BellDue = false;
  bool PasteMode = false;
  CursorLook StartLook = CursorLook::Underline;
  long long LastPaint = 0;

  TerminalBackend() {
    EnterRawMode();
    ReadTerminalSize(Painter);
    Painter.NoColour = NoColourAsked();
    StartLook = LookOfScanLines(CursorStartLine(), CursorEndLine());
    Painter.Look = StartLook;
    PlaceRegion();
    PasteMode = StdinIsTerminal();
    WriteOut(SetUpSequence());
    UpdateEmergencyRestore();
  }

  // No auto-wrap; paste brackets where keys come from the terminal.
  std::string SetUpSequence() const { return std::string("\x1b[?7l") + (PasteMode ? "\x1b[?2004h" : ""); }

  // Makes room for the screen below the cursor; the terminal scrolls up as needed.
  void PlaceRegion() {
    const int rowsWanted = Painter.TerminalRows < ScreenRows ? Painter.TerminalRows : ScreenRows;
    int row = 0;
    int column = 1;
    EarlyCodes += DecodeKeyBytes(Input.Decoder, QueryCursor(row, column));
    std::string out;
    if (row <= 0) {
      // No answer: go to the terminal's bottom row, wherever the cursor was.
      out += "\r" + std::string(static_cast<size_t>(Painter.TerminalRows - 1), '\n');
      Painter.OriginRow = Painter.TerminalRows - rowsWanted + 1;
    } else {
      // Line feeds from the cursor down to where the picture's last row goes;
      // past the bottom they scroll the terminal, so what stood above the
      // cursor moves up (into the scrollback) instead of being painted over.
      const int firstFreeRow = column > 1 ? row + 1 : row;
      const int lineFeeds = firstFreeRow + rowsWanted - 1 - row;
      Painter.OriginRow = RegionOrigin(row, column, rowsWanted, Painter.TerminalRows);
      out += "\r";
      if (lineFeeds > 0) out += std::string(static_cast<size_t>(lineFeeds), '\n');
    }
    WriteOut(out);
  }

  // What the terminal gets back at any end: its own colours, auto-wrap, a
  // visible cursor in its own style, no paste brackets.
  std::string RestoreSequence() const {
    std::string out = "\x1b[0m\x1b[?7h\x1b[?25h";
    if (Painter.Look != StartLook) out += "\x1b[0 q";
    if (PasteMode) out += "\x1b[?2004l";
    return out;
  }

  // For an abnormal end: the cursor below the picture, then the restore.
  void UpdateEmergencyRestore() {
    const int bottom = Painter.OriginRow + VisibleRows(Painter) - 1;
    SetEmergencyRestore(RestoreSequence() + MoveSequence(bottom < 1 ? 1 : bottom, 1) + "\r\n");
  }

  void HandleResize() {
    if (!TakeResize()) return;
    ReadTerminalSize(Painter);
    const int rowsWanted = Painter.TerminalRows < ScreenRows ? Painter.TerminalRows : ScreenRows;
    if (Painter.OriginRow + rowsWanted - 1 > Painter.TerminalRows) {
      Painter.OriginRow = Painter.TerminalRows - rowsWanted + 1;
    }
    // What the terminal did with the old picture (cut, reflowed, moved) is
    // not known: the region is erased and painted whole.
    Painter.ClearFirst = true;
    UpdateEmergencyRestore();
  }

  // Continued after a stop: the terminal got its own settings back and the
  // shell wrote below the picture, so the picture is placed below the
  // cursor again and drawn whole.
  void HandleContinue() {
    if (!TakeContinue()) return;
    ReadTerminalSize(Painter);
    PlaceRegion();
    WriteOut(SetUpSequence());
    Painter.Look = StartLook;  // what the restore gave the terminal
    Painter.ClearFirst = true;
    UpdateEmergencyRestore();
  }

  // Paints what changed since the last paint.
  void Paint() override {
    HandleContinue();
    HandleResize();
    PaintRequest request;
    request.Screen = ScreenMemory();
    request.CursorColumn = CursorScreenColumn();
    request.CursorRow = CursorScreenRow();
    request.CursorStart = CursorStartLine();
    request.CursorEnd = CursorEndLine();
    request.Bell = BellDue;
    BellDue = false;
    WriteOut(PaintDifference(Painter, request));
    LastPaint = NowMilliseconds();
  }

  void PaintIfDue() override {
    if (NowMilliseconds() - LastPaint >= PaintIntervalMilliseconds) Paint();
  }

  KeyWait ReadKeys(std::string& codes) override {
    if (!EarlyCodes.empty()) {
      codes += EarlyCodes;
      EarlyCodes.clear();
      return KeyWait::Keys;
    }
    return ReadKeyInput(Input, codes);
  }

  // The bell goes out with the next paint.
  void RingBell() override { BellDue = true; }

  void Pause(int milliseconds) override {
    Paint();
    if (milliseconds <= 0) return;
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }

  void IgnoreBreak() override { IgnoreInterruptSignal(); }

  void Finish() override {
    std::string out = RestoreSequence();
    if (CursorScreenRow() > VisibleRows(Painter)) {
      out += MoveSequence(Painter.OriginRow + VisibleRows(Painter) - 1, 1) + "\r\n";
    }
    WriteOut(out);
    SetEmergencyRestore("");
    LeaveRawMode();
    if (PictureClipped(Painter, ScreenMemory())) ReportSmallTerminal(Painter);
  }
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace cartola
