#pragma once

#include <string>

namespace cartola {

// The usage screen; ends the program.
[[noreturn]] void ShowUsage();

// The web-address line on the usage screen's last panel row (at most 76 columns).
std::string UsageAddressLine();

}  // namespace cartola
