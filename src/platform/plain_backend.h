// Plain-text backend: standard output is not a terminal.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenPlainBackend();

}  // namespace cartola
