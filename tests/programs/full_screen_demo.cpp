// Test-only program: fills every cell with a double horizontal line (three
// bytes in UTF-8), so that the final screen is larger than a small pipe holds.
#include "platform/console.h"
#include "platform/stop.h"

using namespace cartola;

int main() {
  StartConsole();
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) PutCell(column, row, 0xCD, 0x07);
  }
  try {
    StopProgram(0);
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
}
