// How every tool ends once its work is on the screen.
#pragma once

namespace cartola {

// Whole screen as the text window, light grey on black, the cursor to column 1
// of `cursorRow`, and the program stops.
[[noreturn]] void EndTool(int cursorRow);

}  // namespace cartola
