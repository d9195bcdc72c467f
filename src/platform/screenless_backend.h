// Screenless backend: a tool that writes its own output (JSON lines for a
// script) and draws nothing, on a terminal or not.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenScreenlessBackend();

}  // namespace cartola
