// The message box with its buttons, and the error box that ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/standard_streams.h"  // StandardErrorLine

namespace cartola {

// The flags of MessageBox: one button set, or-ed with any of the others.
// Without FocusFirstButton button 2 has the focus, even in a set of one
// button; in ButtonOkFixed the focus keys do not move it.
constexpr uint8_t ButtonOk = 0x00;         // " Ok"
constexpr uint8_t ButtonOkFixed = 0x01;    // " Ok"
constexpr uint8_t ButtonsOkCancel = 0x02;  // " Ok"/" Cancel"
constexpr uint8_t ButtonsYesNo = 0x03;     // " Yes"/" No"
constexpr uint8_t ButtonSetMask = 0x03;
constexpr uint8_t FocusFirstButton = 0x04;
constexpr uint8_t StopWhenClosed = 0x08;    // the program ends once the box is closed, as after a
                                            // failure; a pending file error is taken first
constexpr uint8_t EscChoosesSecond = 0x10;  // otherwise Esc chooses button 1
// A question: Yes/No, Esc answers No, and the keys Y and N (either case)
// answer Yes and No at once, from a terminal or from piped input. Every box
// of these flags is a question; the boxes without EscChoosesSecond keep only
// the focus keys, Enter, Space and Esc.
constexpr uint8_t Question = ButtonsYesNo | EscChoosesSecond;

// Messages are UTF-8 text (they quote file names), shown one cell per
// character as Utf8ToCp437 gives it; lines are separated by CR (0Dh).
// True for button 1.
bool MessageBox(const std::string& caption, const std::string& message, uint8_t flags);

// Opens the message box's window and draws its caption, message and buttons
// with the starting focus; MessageBox then reads the keys and closes it.
// Returns the starting focus (1 or 2).
int DrawMessageBox(const std::string& caption, const std::string& message, uint8_t flags);

// Draws the buttons of the message box in progress for `focus` (1 or 2).
void DrawButtons(int focus);

// Takes any pending file error (which would silence the text), clears the
// screen, shows the message in a red box at the top, ends the program with
// ExitFailed. When standard output or standard error is not a
// terminal, the message also goes to standard error as StandardErrorLine.
[[noreturn]] void ErrorBox(const std::string& message);

}  // namespace cartola
