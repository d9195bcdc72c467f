// The command-line arguments, as the program was started with them.
#pragma once

#include <string>
#include <vector>

namespace cartola {

void SetCommandLine(int argc, const char* const* argv);
// The arguments of main as UTF-8 text, each system's way.
std::vector<std::string> SystemArguments(int argc, const char* const* argv);
// Tests: element 0 is the program as started, then the arguments.
void SetArguments(const std::vector<std::string>& arguments);

// Number of arguments after the program name.
int ArgumentCount();
// Argument `index` (1-based); 0 is the program as started; "" beyond the end.
std::string Argument(int index);

}  // namespace cartola
