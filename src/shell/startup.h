#pragma once

#include <string>
#include <vector>

#include "shell/tool_table.h"

namespace cartola {

// The whole run: screen kit, start attribute, the documentation check, the
// choice of the tool, the tool. Ends through StopProgram.
void RunCartola();

// What the run does once the documentation check has passed: the tool that
// `arguments` (after the program name) name, or the usage screen.
[[noreturn]] void RunCommandLine(const std::vector<std::string>& arguments);

// Every tool: its letters, its arguments, its rows on the usage screen and
// its entry. The first row is the tool of the short form (a file name alone).
// The bash completion, the man page and the manual are tested against it.
const std::vector<ToolEntry>& ToolTable();

// `--help` or `-h` as the only argument: the usage screen.
bool AsksForHelp(const std::vector<std::string>& arguments);
// `--version` as the only argument: the program name and version on standard
// output, before the console starts.
bool AsksForVersion(const std::vector<std::string>& arguments);
// Argument 1 begins with "-" and is none of the words above: the usage
// screen for a wrong command line (a file name of that form is written ./-x).
bool IsUnknownOption(const std::vector<std::string>& arguments);
// The command line names a tool that draws no screen (i): the console then
// starts without one.
bool DrawsNoScreen(const std::vector<std::string>& arguments);

}  // namespace cartola
