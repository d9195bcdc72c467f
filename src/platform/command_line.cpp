// The command-line arguments, kept as the program was started with them.
#include "platform/command_line.h"

namespace cartola {

namespace {
std::vector<std::string> commandLine;  // element 0: the program as started
}

void SetCommandLine(int argc, const char* const* argv) { commandLine = SystemArguments(argc, argv); }

void SetArguments(const std::vector<std::string>& arguments) { commandLine = arguments; }

std::vector<std::string> ProgramArguments() {
  if (commandLine.empty()) return {};
  return std::vector<std::string>(commandLine.begin() + 1, commandLine.end());
}

std::string ProgramAsStarted() { return commandLine.empty() ? "" : commandLine.front(); }

}  // namespace cartola
