// The one place where the real program's console backend is chosen.
#include "platform/console_backend.h"
#include "platform/plain_backend.h"
#include "platform/standard_streams.h"
#include "platform/windows/windows_console_backend.h"

namespace cartola {

std::unique_ptr<ConsoleBackend> ChooseConsoleBackend() {
  if (StandardOutputIsTerminal()) return OpenWindowsConsoleBackend();
  return OpenPlainBackend();
}

}  // namespace cartola
