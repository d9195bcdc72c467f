// The in-memory backend: nothing is shown, no key comes from outside (the
// console's own script is all there is), pauses are not slept. Tests use it
// as it is; a tool that draws no screen (its output is its own, for a
// script) runs on it with its error lines and notices on standard error.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenMemoryBackend();

// The same for the real program's screenless tools: error lines and notices
// go to standard error, terminal or not, since no screen shows them. Ctrl-C
// ends the run as it ends any other filter.
std::unique_ptr<ConsoleBackend> OpenScreenlessBackend();

}  // namespace cartola
