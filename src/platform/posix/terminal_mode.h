// Raw keyboard input for the whole run, and the terminal put back at every
// end: the orderly one, exit(), SIGTERM, SIGHUP and crashes.
#pragma once

#include <string>

#include "platform/raw_mode.h"

namespace cartola {

bool StdinIsTerminal();

// Bytes written to standard output when the program ends abnormally, to put
// the terminal's own settings back (auto-wrap, cursor, colours, paste mode).
void SetEmergencyRestore(const std::string& bytes);

// True once after each terminal resize.
bool TakeResize();

}  // namespace cartola
