// Raw keyboard input for the whole run, and the terminal put back at every
// end: the orderly one, exit(), SIGTERM, SIGHUP and crashes.
#pragma once

#include <string>

namespace cartola {

// Raw mode (no echo, no line editing, no signal keys) when standard input is
// a terminal; installs the handlers that restore it.
void EnterRawMode();
bool StdinIsTerminal();
bool StdoutIsTerminal();

// Bytes written to standard output when the program ends abnormally, to put
// the terminal's own settings back (auto-wrap, cursor, colours, paste mode).
void SetEmergencyRestore(const std::string& bytes);

// Drains waiting input and restores the saved terminal settings. Idempotent.
void LeaveRawMode();

// True once after each terminal resize.
bool TakeResize();

// Ctrl-C sent as a signal (when input is not raw) does not end the process.
void IgnoreInterruptSignal();

}  // namespace cartola
