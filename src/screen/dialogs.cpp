// The message box with one or two buttons, and the error box.
//
// A message of more than 10 lines opens its box from row 1 (the lines then
// scroll inside it), and an error of more than 23 lines keeps its box within
// row 25, so neither box is ever refused by the window layer.
#include "screen/dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/pending_error.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "platform/utf8.h"
#include "screen/boxes.h"
#include "screen/cursor.h"

namespace cartola {

namespace {

// The flags of the message box on the screen, read by DrawButtons.
uint8_t OpenBoxFlags = 0;

std::vector<std::string> SplitLines(const std::string& message) {
  std::vector<std::string> lines(1);
  for (char ch : message) {
    if (ch == '\r') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

// The message's lines as screen text: messages quote file names, which are
// UTF-8.
std::vector<std::string> ScreenLines(const std::string& message) {
  std::vector<std::string> lines = SplitLines(message);
  for (std::string& line : lines) line = Utf8ToCp437(line);
  return lines;
}

// A box that ends the program reports a failure: a script reading the
// output of a pipe learns it from standard error too.
[[noreturn]] void StopAfterFailure(const std::string& message) {
  ReportError(StandardErrorLine(message));
  StopProgram(ExitFailed);
}

// Writes the lines, a line break after every line but the last; `centred`
// places each with CenterLine.
void WriteLines(const std::vector<std::string>& lines, const std::string& indent, bool centred) {
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) WriteLine();
    if (centred) {
      CenterLine(lines[k]);
    } else {
      WriteCharacters(indent + lines[k]);  // messages carry file names
    }
  }
}

void DrawButton(int left, int foreground, const std::string& label) {
  DrawBox({left, 14, left + 11, 16, foreground, 4, 3, 0, false});
  CenterLine(label);
}

// The focus after Tab, Shift-Tab, Left or Right; -1 for every other key.
int FocusAfterKey(uint8_t key, bool extended, int focus) {
  if (!extended) return key == KeyTab ? 3 - focus : -1;
  switch (key) {
    case ScanShiftTab: return 3 - focus;
    case ScanRight: return 2;
    case ScanLeft: return 1;
    default: return -1;
  }
}

// The button a question's letter key answers: 1 for Y, 2 for N, 0 for any other.
int LetterAnswer(uint8_t key) {
  switch (key) {
    case 'Y':
    case 'y': return 1;
    case 'N':
    case 'n': return 2;
    default: return 0;
  }
}

// Reads keys until Enter, Space or Esc (or a question's Y or N); returns the
// chosen button.
int ChooseButton(uint8_t flags, int focus) {
  bool oneButtonOnly = (flags & ButtonSetMask) == ButtonOkFixed;
  const bool question = (flags & Question) == Question;
  for (;;) {
    uint8_t key = ReadKey();
    bool extended = key == 0;
    if (extended) key = ReadKey();
    if (!extended && (key == KeyEnter || key == KeySpace)) return focus;
    if (!extended && question && LetterAnswer(key) != 0) return LetterAnswer(key);
    if (!extended && key == KeyEsc) return (flags & EscChoosesSecond) ? 2 : 1;
    int next = FocusAfterKey(key, extended, focus);
    if (next > 0 && !oneButtonOnly) {
      focus = next;
      DrawButtons(focus);
    }
  }
}

}  // namespace

void DrawButtons(int focus) {
  int first = focus == 1 ? 15 : 8;
  int second = focus == 1 ? 8 : 15;
  switch (OpenBoxFlags & ButtonSetMask) {
    case ButtonsOkCancel:
      DrawButton(25, first, " Ok");
      DrawButton(41, second, " Cancel");
      break;
    case ButtonsYesNo:
      DrawButton(25, first, " Yes");
      DrawButton(41, second, " No");
      break;
    default:
      DrawBox({34, 14, 43, 16, 15, 4, 3, 0, false});
      CenterLine(" Ok");
      break;
  }
}

int DrawMessageBox(const std::string& caption, const std::string& message, uint8_t flags) {
  std::vector<std::string> lines = ScreenLines(message);
  int top = std::max(1, 11 - static_cast<int>(lines.size()));
  OpenWindow({5, top, 74, 17, 15, 4, 1, 3, true});
  FrameTitle(caption, 2);
  SetTextColor(7);
  WriteLine();
  WriteLines(lines, " ", false);
  OpenBoxFlags = flags;
  int focus = (flags & FocusFirstButton) ? 1 : 2;
  DrawButtons(focus);
  return focus;
}

bool MessageBox(const std::string& caption, const std::string& message, uint8_t flags) {
  // A failure's box is never left blank by a file error still pending.
  if (flags & StopWhenClosed) TakeFileError();
  int chosen = ChooseButton(flags, DrawMessageBox(caption, message, flags));
  CloseWindow();
  if (flags & StopWhenClosed) StopAfterFailure(message);
  return chosen == 1;
}

// Rows the error box's lines take in its 78-column inside: a line longer than
// the inside (a message with a long path) wraps onto rows of its own, which
// the box makes room for, so the start of the message is not scrolled away.
int ErrorBoxRows(const std::vector<std::string>& lines) {
  constexpr int InsideWidth = 78;
  int rows = 0;
  for (const std::string& line : lines) {
    const int length = static_cast<int>(line.size());
    rows += length <= InsideWidth ? 1 : (length + InsideWidth - 1) / InsideWidth;
  }
  return rows;
}

void ErrorBox(const std::string& message) {
  TakeFileError();  // a pending file error would leave the box blank
  std::vector<std::string> lines = ScreenLines(message);
  int breaks = ErrorBoxRows(lines) - 1;
  ResetScreenWindow();
  ClearWindow();
  DrawBox({1, 1, 80, std::min(ScreenRows, breaks + 3), 15, 4, 1, 0, false});
  FrameTitle("Error!", 2);
  WriteLines(lines, "", true);
  ResetScreenWindow();
  MoveCursor(1, breaks + 4);
  SetCursorShape(1);
  StopAfterFailure(message);
}

}  // namespace cartola
