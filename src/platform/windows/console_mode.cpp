// Raw console input, and the console's settings put back at every end. The
// control handler runs on a thread of its own: it only restores and lets the
// system end the process.
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/raw_mode.h"
#include "platform/windows/console_mode.h"

namespace cartola {

namespace {

struct SavedConsole {
  bool Input = false;
  DWORD InputMode = 0;
  bool Output = false;
  DWORD OutputMode = 0;
  CONSOLE_CURSOR_INFO Cursor{};
  WORD Attributes = 0x07;
  int EndingRow = -1;
};

SavedConsole Saved;
std::atomic<bool> RestoreDue{false};
std::atomic<bool> BreakIgnored{false};
bool HandlersInstalled = false;

void RestoreNow() {
  if (!RestoreDue.exchange(false)) return;
  if (Saved.Input) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), Saved.InputMode);
  if (Saved.Output) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleMode(out, Saved.OutputMode);
    SetConsoleCursorInfo(out, &Saved.Cursor);
    SetConsoleTextAttribute(out, Saved.Attributes);
    if (Saved.EndingRow >= 0) {
      SetConsoleCursorPosition(out, COORD{0, static_cast<SHORT>(Saved.EndingRow)});
      DWORD written = 0;
      WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    }
  }
}

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return BreakIgnored ? TRUE : FALSE;
  RestoreNow();  // the window is closed, or the user logs off
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreNow();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnExit() { RestoreNow(); }

void InstallHandlers() {
  if (HandlersInstalled) return;
  HandlersInstalled = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  std::atexit(OnExit);
}

}  // namespace

bool StreamIsConsole(unsigned long stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

// Keys arrive one by one without echo; Ctrl-C is a key, not a signal.
void EnterRawMode() {
  InstallHandlers();
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (Saved.Input || !GetConsoleMode(in, &Saved.InputMode)) return;
  const DWORD raw =
      (Saved.InputMode | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS) &
      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT);
  if (SetConsoleMode(in, raw)) {
    Saved.Input = true;
    RestoreDue = true;
  }
}

void LeaveRawMode() {
  DropConsoleInput();
  RestoreNow();
}

// The console's own events (a closed window, a log-off) restore it in the
// control handler; there is no file-size signal here.
void PrepareEndingSignals() {}
void HoldEndingSignals() {}
void ReleaseEndingSignals() {}

void IgnoreInterruptSignal() {
  InstallHandlers();
  BreakIgnored = true;
}

void SaveConsoleOutput() {
  InstallHandlers();
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (Saved.Output || !GetConsoleMode(out, &Saved.OutputMode) || !GetConsoleScreenBufferInfo(out, &info)) return;
  GetConsoleCursorInfo(out, &Saved.Cursor);
  Saved.Attributes = info.wAttributes;
  Saved.Output = true;
  RestoreDue = true;
}

void SetEndingRow(int row) { Saved.EndingRow = row; }

void RestoreConsole() { RestoreNow(); }

void DropConsoleInput() {
  if (Saved.Input) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace cartola
