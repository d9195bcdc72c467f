// Raw keyboard input for the whole run, and the terminal put back at every
// end: the orderly one, exit(), SIGTERM, SIGHUP and crashes; and while
// the process is stopped by Ctrl-Z.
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

// True once after the process was stopped (Ctrl-Z, SIGTSTP) and continued:
// the terminal's modes are raw again, the picture is to be placed anew.
bool TakeContinue();

}  // namespace cartola
