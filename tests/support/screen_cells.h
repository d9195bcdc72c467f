// Reading screen memory in tests: characters and attributes of a run of cells.
#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// The CP437 characters of columns `from` to `to` of `row`.
std::string CellText(int row, int from, int to);

// True when every cell of columns `from` to `to` of `row` has attribute `attr`.
bool AttrsAre(int row, int from, int to, uint8_t attr);

// Fills the whole screen with `ch` in `attr`, straight into screen memory.
void FillScreen(char ch, uint8_t attr);

// A copy of the 4000 bytes of screen memory.
std::string ScreenCopy();

}  // namespace cartola
