// Process entry: start the platform, run the program, map a stop to its exit code.
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "screen/program_version.h"
#include "shell/startup.h"

using namespace cartola;

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  if (AsksForVersion(ProgramArguments())) {
    WriteStandardOutput(std::string("cartola ") + ProgramVersion + "\n");
    return ExitCodeAfterOutput(0);
  }
  if (DrawsNoScreen(ProgramArguments())) {
    StartScreenlessConsole();
  } else {
    StartConsole();
  }
  try {
    RunCartola();
    StopProgram(ExitDone);
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
}
