/*
 * Leaves a plain screen and stops the program; the window is reset first because MoveCursor counts
 * within it.
 */
#include "tools/steps/tool_ending.h"

#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"

namespace cartola {

void EndTool(int cursorRow, int exitCode) {
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, cursorRow);
  StopProgram(exitCode);
}

}  // namespace cartola
