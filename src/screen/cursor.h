// The shape of the text cursor: 0 full block, 1 underline, 2 hidden.
#pragma once

#include <cstdint>

namespace cartola {

void SetCursorShape(uint8_t shape);

}  // namespace cartola
