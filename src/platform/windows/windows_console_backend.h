// Windows console backend: standard output is a console.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenWindowsConsoleBackend();

}  // namespace cartola
