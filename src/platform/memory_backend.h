// The in-memory backend for tests: nothing is shown, no key comes from
// outside (the console's own script is all there is), pauses are not slept.
#pragma once

#include "platform/console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> OpenMemoryBackend();

}  // namespace cartola
