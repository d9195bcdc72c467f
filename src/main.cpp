// Process entry: start the platform, run the program, map a stop to its exit code.
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  StartConsole();
  try {
    RunCartola();
    StopProgram(0);
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
}
