// Every end of the program goes through StopProgram: the final screen is
// painted, the terminal restored, and a ProgramStop is thrown that main turns
// into the exit code. Tests catch it to look at the screen and files after a
// tool has run to its end.
#pragma once

#include <functional>

namespace cartola {

// Exit codes, so that a script can tell a failed run from a good one.
constexpr int ExitDone = 0;              // the tool did its work, or was asked for the usage
constexpr int ExitFailed = 1;            // the run ended in an error box
constexpr int ExitWrongCommandLine = 2;  // the usage screen, for a command line it cannot run

struct ProgramStop {
  int ExitCode = 0;
};

[[noreturn]] void StopProgram(int exitCode = 0);

// Runs `routine`; returns true when it ended through StopProgram (tests).
bool RunToStop(const std::function<void()>& routine);

}  // namespace cartola
