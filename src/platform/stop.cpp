// The one way the program ends: final paint, terminal restored, stop thrown.
#include "platform/stop.h"

#include "platform/console.h"

namespace cartola {

void StopProgram(int exitCode) {
  FinishConsole();
  throw ProgramStop{exitCode};
}

bool RunToStop(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const ProgramStop&) {
    return true;
  }
  return false;
}

}  // namespace cartola
