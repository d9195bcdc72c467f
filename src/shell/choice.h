// The choice of the tool from the command line.
#pragma once

#include <string>
#include <vector>

#include "shell/tool_table.h"

namespace cartola {

// `arguments` are the arguments after the program name. The short form, a
// first argument of two or more characters that begins no variant's letters
// ("l:s"), runs the first tool of `tools` on argument 1, or on argument 2
// when there is one. Otherwise argument 1 names the tool by its letters
// (without regard to case) and the number of arguments must be the tool's.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<ToolEntry>& tools);

// Argument 1 when it stands where a tool's letters would and names none (one
// character, "x"); otherwise "" (no arguments, a tool's letters, or a file
// name of the short form).
std::string UnknownToolWord(const std::vector<std::string>& arguments, const std::vector<ToolEntry>& tools);

}  // namespace cartola
