// The one place where the real program's console backend is chosen.
#include "platform/console_backend.h"
#include "platform/plain_backend.h"
#include "platform/posix/terminal_backend.h"
#include "platform/posix/terminal_mode.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> ChooseConsoleBackend() {
  if (StdoutIsTerminal()) return OpenTerminalBackend();
  return OpenPlainBackend();
}

}  // namespace cartola
