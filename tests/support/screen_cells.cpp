/*
 * Reads and fills runs of screen cells through the console's cell calls, with rows and columns
 * counted from 1 and both ends of a run included.
 */
#include "support/screen_cells.h"

#include "platform/console.h"

namespace cartola {

std::string CellText(int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text += static_cast<char>(CellChar(column, row));
  }
  return text;
}

// An empty run, `from` above `to`, gives true.
bool AttrsAre(int row, int from, int to, uint8_t attr) {
  for (int column = from; column <= to; ++column) {
    if (CellAttr(column, row) != attr) return false;
  }
  return true;
}

void FillScreen(char ch, uint8_t attr) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      PutCell(column, row, static_cast<uint8_t>(ch), attr);
    }
  }
}

// The explicit length keeps zero bytes, which would otherwise end the string.
std::string ScreenCopy() { return std::string(reinterpret_cast<const char*>(ScreenMemory()), ScreenBytes); }

}  // namespace cartola
