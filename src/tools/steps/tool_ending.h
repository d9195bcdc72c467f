// How every tool ends once its work is on the screen.
#pragma once

#include "platform/stop.h"

namespace cartola {

// Whole screen as the text window, light grey on black, the cursor to column 1
// of `cursorRow`, and the program stops with `exitCode`.
[[noreturn]] void EndTool(int cursorRow, int exitCode = ExitDone);

}  // namespace cartola
