// The one way the program ends: final paint, terminal restored, a failed
// output told, stop thrown.
#include "platform/stop.h"

#include "platform/console.h"
#include "platform/name_locks.h"
#include "platform/standard_streams.h"

namespace cartola {

void StopProgram(int exitCode) {
  FinishConsole();
  UnlockAllNames();
  throw ProgramStop{ExitCodeAfterOutput(exitCode)};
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
