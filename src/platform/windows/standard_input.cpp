// Standard input's bytes through the Win32 handle: a file, a pipe or the
// console (whose typed characters arrive as UTF-8, like a terminal's).
#include <windows.h>

#include <string>

#include "platform/key_input.h"
#include "platform/windows/console_mode.h"
#include "platform/windows/wide_text.h"

namespace cartola {

namespace {

constexpr DWORD PipePollMilliseconds = 10;

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

// Typed characters converted but not yet read.
std::string ConsoleBytes;

// True when a console event is a typed character; other events (key
// releases, the mouse, focus) are taken out of the way.
bool ConsoleHasCharacter(HANDLE in) {
  INPUT_RECORD record;
  DWORD count = 0;
  while (PeekConsoleInputW(in, &record, 1, &count) && count == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown && record.Event.KeyEvent.uChar.UnicodeChar != 0)
      return true;
    ReadConsoleInputW(in, &record, 1, &count);
  }
  return false;
}

InputWait WaitForConsole(HANDLE in, int milliseconds) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (ConsoleHasCharacter(in)) return InputWait::Ready;
    DWORD left = INFINITE;
    if (milliseconds >= 0) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= static_cast<ULONGLONG>(milliseconds)) return InputWait::Quiet;
      left = static_cast<DWORD>(milliseconds - spent);
    }
    if (WaitForSingleObject(in, left) == WAIT_FAILED) return InputWait::Ready;
  }
}

// A pipe cannot be waited on: it is looked at every few milliseconds.
InputWait WaitForPipe(HANDLE in, int milliseconds) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr) || available > 0) return InputWait::Ready;
    if (milliseconds >= 0 && GetTickCount64() - start >= static_cast<ULONGLONG>(milliseconds)) return InputWait::Quiet;
    Sleep(PipePollMilliseconds);
  }
}

int ReadConsoleCharacters(HANDLE in, char* bytes, int size) {
  if (ConsoleBytes.empty()) {
    wchar_t typed[64];
    DWORD count = 0;
    if (!ReadConsoleW(in, typed, 64, &count, nullptr)) return 0;
    ConsoleBytes = WideToUtf8(typed, static_cast<int>(count));
  }
  const int count = static_cast<int>(ConsoleBytes.size()) < size ? static_cast<int>(ConsoleBytes.size()) : size;
  ConsoleBytes.copy(bytes, static_cast<size_t>(count));
  ConsoleBytes.erase(0, static_cast<size_t>(count));
  return count;
}

}  // namespace

InputWait WaitForStandardInput(int milliseconds) {
  if (!ConsoleBytes.empty()) return InputWait::Ready;
  const HANDLE in = Input();
  if (StreamIsConsole(STD_INPUT_HANDLE)) return WaitForConsole(in, milliseconds);
  if (GetFileType(in) == FILE_TYPE_PIPE) return WaitForPipe(in, milliseconds);
  return InputWait::Ready;  // a file or a device: the read answers at once
}

int ReadStandardInput(char* bytes, int size) {
  const HANDLE in = Input();
  if (StreamIsConsole(STD_INPUT_HANDLE)) return ReadConsoleCharacters(in, bytes, size);
  DWORD count = 0;
  if (!ReadFile(in, bytes, static_cast<DWORD>(size), &count, nullptr)) return 0;
  return static_cast<int>(count);
}

}  // namespace cartola
