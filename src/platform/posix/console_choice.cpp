// The one place where the real program's console backend is chosen.
#include "platform/console_backend.h"
#include "platform/plain_backend.h"
#include "platform/posix/terminal_backend.h"
#include "platform/standard_streams.h"

#include <cstdlib>
#include <cstring>

namespace cartola {

namespace {

// TERM unset, empty or "dumb": a terminal that takes no escape sequences.
bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

std::unique_ptr<ConsoleBackend> ChooseConsoleBackend() {
  if (StandardOutputIsTerminal() && TerminalTakesEscapes()) return OpenTerminalBackend();
  return OpenPlainBackend();
}

}  // namespace cartola
