// The message box with its buttons, and the error box that ends the program.
#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// Messages are UTF-8 text (they quote file names), shown one cell per
// character as Utf8ToCp437 gives it. Message lines are separated by CR (0Dh). Flags: bits 0-1 button set
// (0/1 " Ok", 2 " Ok"/" Cancel", 3 " Yes"/" No"), bit 2 button 1 focused,
// bit 3 stop the program once closed (a failure, as after an error box),
// bit 4 Esc chooses button 2.
// True for button 1.
bool MessageBox(const std::string& caption, const std::string& message, uint8_t flags);

// Opens the message box's window and draws its caption, message and buttons
// with the starting focus; MessageBox then reads the keys and closes it.
// Returns the starting focus (1 or 2).
int DrawMessageBox(const std::string& caption, const std::string& message, uint8_t flags);

// Draws the buttons of the message box in progress for `focus` (1 or 2).
void DrawButtons(int focus);

// Clears the screen, shows the message in a red box at the top, ends the
// program with ExitFailed. When standard output or standard error is not a
// terminal, the message also goes to standard error as StandardErrorLine.
[[noreturn]] void ErrorBox(const std::string& message);

// "cartola: " and the message on one line (its lines joined by a space),
// with every invalid byte and control character as "?".
std::string StandardErrorLine(const std::string& message);

}  // namespace cartola
