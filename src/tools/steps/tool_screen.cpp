// The screen parts the tools share. The cyan panel of the file-transforming
// tools: target, action and a bar that is filled in one step when the work
// is done; and the plain screen a tool leaves behind when it ends.
#include "tools/steps/tool_screen.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/stop.h"
#include "screen/boxes.h"

namespace cartola {

void ShowProgressPanel(const std::string& label, const std::string& target, const std::string& action) {
  DrawBox({3, 15, 78, 19, 13, 3, 5, 0, false});
  SetTextColor(11);
  WriteText(label);
  SetTextColor(7);
  WriteCharacters(Utf8ToCp437(target));  // a file name
  WriteLine();
  SetTextColor(15);
  WriteLine();
  WriteLine(action);
  SetTextColor(7);
  CenterLine("  0% " + RepeatChar(60, '\xB1') + " 100%");
}

void FillProgressBar() {
  SetTextColor(15);
  CenterLine(RepeatChar(60, '\xDB'));
}

void EndTool(int cursorRow, int exitCode) {
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, cursorRow);
  StopProgram(exitCode);
}

}  // namespace cartola
