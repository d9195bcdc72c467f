// The cursor shape, as the start and end scan lines of the PC's text cursor.
#include "screen/cursor.h"

#include "platform/console.h"

namespace cartola {

void SetCursorShape(uint8_t shape) {
  switch (shape) {
    case 0: SetCursorScanLines(0x00, 0x0D); break;  // full block
    case 1: SetCursorScanLines(0x0B, 0x0C); break;  // underline
    case 2: SetCursorScanLines(0x20, 0x00); break;  // hidden
    default: break;                                 // no other shape is used; the cursor stays as it is
  }
}

}  // namespace cartola
