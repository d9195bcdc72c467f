#pragma once

#include <string>
#include <vector>

namespace cartola {

// The whole run: screen kit, start attribute, the documentation check, the
// choice of the tool, the tool. Ends through StopProgram.
void RunCartola();

// The command-line arguments after the program name.
std::vector<std::string> ToolArguments();

// `--help` or `-h` as the only argument: the usage screen.
bool AsksForHelp(const std::vector<std::string>& arguments);
// `--version` as the only argument: the program name and version on standard
// output, before the console starts.
bool AsksForVersion(const std::vector<std::string>& arguments);
// Argument 1 begins with "-" and is none of the words above: the usage
// screen for a wrong command line (a file name of that form is written ./-x).
bool IsUnknownOption(const std::vector<std::string>& arguments);

}  // namespace cartola
