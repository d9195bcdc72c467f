/*
 * Ends a tool with exit code 0, resetting the window so cursorRow counts from the screen's top.
 */
#include "tools/tool_ending.h"

#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"

namespace cartola {

void EndTool(int cursorRow) {
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, cursorRow);
  StopProgram(0);
}

}  // namespace cartola
