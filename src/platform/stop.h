// Every end of the program goes through StopProgram: the final screen is
// painted, the terminal restored, and a ProgramStop is thrown that main turns
// into the exit code. Tests catch it to look at the screen and files after a
// tool has run to its end.
#pragma once

#include <functional>

namespace cartola {

// Every exit code of the program, so that a script can tell a failed run
// from a good one. (A run ended by signal N re-raises it: the shell sees
// 128 + N.)
constexpr int ExitDone = 0;              // the tool did its work, or was asked for the usage
constexpr int ExitFailed = 1;            // the run ended in an error box
constexpr int ExitWrongCommandLine = 2;  // the usage screen, for a command line it cannot run
constexpr int ExitNotWritten = 3;        // d: the header differs from the database and was not written
constexpr int ExitNotInDatabase = 4;     // d: the image is not in the database

struct ProgramStop {
  int ExitCode = 0;
};

[[noreturn]] void StopProgram(int exitCode = 0);

// Runs `routine`; returns true when it ended through StopProgram (tests).
bool RunToStop(const std::function<void()>& routine);

}  // namespace cartola
