#pragma once

#include <string>
#include <vector>

#include "shell/tool_table.h"

namespace cartola {

// The usage screen, with the rows of `tools`; ends the program with
// `exitCode`: ExitDone when it was asked for, ExitWrongCommandLine when the
// command line could not be run. For a wrong command line, a script's log
// also gets `unknownTool` (when not "") and the usage line.
[[noreturn]] void ShowUsage(const std::vector<ToolEntry>& tools, int exitCode, const std::string& unknownTool = "");

// The web-address line on the usage screen's last panel row (at most 76 columns).
std::string UsageAddressLine();

}  // namespace cartola
