// Where the picture goes on a terminal: the cursor position report that says
// where the cursor stands, and the row where screen row 1 goes.
#pragma once

#include <string>

namespace cartola {

// Finds a cursor position report (ESC [ row ; column R) in `bytes`. On
// success removes it from `bytes` (the rest are typed keys) and gives the
// row and column.
bool TakeCursorReport(std::string& bytes, int& row, int& column);

// The terminal row where screen row 1 goes: the cursor's row, or the next one
// when the cursor is not at the start of its row, moved up as far as needed
// for `rowsWanted` rows to fit on a terminal of `terminalRows`.
int RegionOrigin(int cursorRow, int cursorColumn, int rowsWanted, int terminalRows);

}  // namespace cartola
