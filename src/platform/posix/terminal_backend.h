// Terminal backend: standard output is a terminal.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenTerminalBackend();

}  // namespace cartola
