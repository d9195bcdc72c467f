#pragma once

#include <string>

namespace cartola {

// The usage screen; ends the program with `exitCode`: ExitDone when it was
// asked for, ExitWrongCommandLine when the command line could not be run.
[[noreturn]] void ShowUsage(int exitCode);

// The web-address line on the usage screen's last panel row (at most 76 columns).
std::string UsageAddressLine();

}  // namespace cartola
