// Test-only program: opens a message box on the real console and shows which
// button was chosen. Argument 1: the box's flags (decimal), 3 by default.
#include <cstdlib>
#include <string>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "screen/dialogs.h"

using namespace cartola;

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  StartConsole();
  InitScreenKit();
  IgnoreBreak();
  try {
    const std::vector<std::string> arguments = ProgramArguments();
    const int flags = arguments.empty() ? 3 : std::atoi(arguments[0].c_str());
    WriteLine("Behind the box");
    const bool first =
        MessageBox("Demo Question", "Is this box drawn\rin the right place?", static_cast<uint8_t>(flags));
    ResetScreenWindow();
    MoveCursor(1, 20);
    WriteLine(std::string("Answer: button ") + (first ? "1" : "2"));
    StopProgram(0);
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
}
