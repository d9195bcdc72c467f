/*
 * Takes the terminal's cursor report out of the input bytes and works out from a cursor position
 * which row the picture starts on.
 */
#include "platform/terminal_region.h"

#include "platform/ascii.h"

namespace cartola {

bool TakeCursorReport(std::string& bytes, int& row, int& column) {
  for (size_t start = bytes.find("\x1b["); start != std::string::npos; start = bytes.find("\x1b[", start + 1)) {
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
  // Cursor at row 20, column 5, with 25 rows wanted of 30: origin 21 would end at row 45, so it
  // moves up to 6.
  if (origin + rowsWanted - 1 > terminalRows) origin = terminalRows - rowsWanted + 1;
  return origin < 1 ? 1 : origin;
}

}  // namespace cartola
