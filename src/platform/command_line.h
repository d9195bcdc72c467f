// The command-line arguments, as the program was started with them. The shell
// reads them once, at start-up, and hands each tool what it needs.
#pragma once

#include <string>
#include <vector>

namespace cartola {

void SetCommandLine(int argc, const char* const* argv);
// The arguments of main as UTF-8 text, each system's way.
std::vector<std::string> SystemArguments(int argc, const char* const* argv);
// Tests: element 0 is the program as started, then the arguments.
void SetArguments(const std::vector<std::string>& arguments);

// The arguments after the program name.
std::vector<std::string> ProgramArguments();
// Argument 0: the program as started.
std::string ProgramAsStarted();

}  // namespace cartola
