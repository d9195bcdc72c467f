// The shape of the text cursor: 0 full block, 1 underline, 2 hidden.
#pragma once

#include <cstdint>

void SetCursorShape(uint8_t shape);
